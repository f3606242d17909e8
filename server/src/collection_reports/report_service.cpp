#include "collection_reports/report_service.hpp"

#include "facilities/facility_repository.hpp"
#include "lab_catalog/lab_terms.hpp"
#include "shared/clock.hpp"
#include "shared/facility_day.hpp"
#include "shared/http_error.hpp"

namespace velkor::collection_reports {

namespace {

std::string date_or_today(db::Connection& connection, const AuthUser& user,
                          const std::optional<std::string>& date, const char* name) {
    if (!date || date->empty()) return facility_today(connection, user.facility_id);
    if (!clock::is_valid_date(*date)) {
        throw BadRequest(std::string(name) + " must be a date written YYYY-MM-DD");
    }
    return *date;
}

std::string text(const db::Json& row, const char* key) {
    const auto it = row.find(key);
    return it != row.end() && it->is_string() ? it->get<std::string>() : "";
}

std::vector<CollectionRow> rows_of(const std::vector<db::Json>& rows) {
    std::vector<CollectionRow> out;
    for (const auto& row : rows) {
        out.push_back({text(row, "receipt_number"), text(row, "type"), text(row, "first_name"),
                       text(row, "last_name"), text(row, "mrn"), text(row, "payment_mode"),
                       row.at("amount_paise").get<std::int64_t>(), text(row, "created_at")});
    }
    return out;
}

}  // namespace

DailyCollection ReportService::daily(const AuthUser& user, const std::optional<std::string>& date) {
    auto& connection = m_app.db.connection();
    DailyCollection report;
    report.date = date_or_today(connection, user, date, "date");
    const auto facility = facilities::FacilityRepository(connection).find(user.facility_id);
    const int offset = facility ? facility->utc_offset_minutes : 0;
    const std::string modifier = local_time_modifier(offset);
    // A cancelled advance was handed back: it is no longer a collection of the day.
    report.ipd = rows_of(connection.query(
        "SELECT * FROM ("
        " SELECT x.receipt_number, 'ADVANCE' AS type, x.payment_mode, x.amount_paise,"
        "  x.created_at, x.account_id FROM ipd_advances x"
        "  WHERE x.is_cancelled = 0 AND date(x.created_at, ?) = ?"
        " UNION ALL SELECT x.receipt_number, 'DUE_PAYMENT', x.payment_mode, x.amount_paise,"
        "  x.created_at, x.account_id FROM ipd_due_payments x WHERE date(x.created_at, ?) = ?"
        " UNION ALL SELECT x.refund_number, 'REFUND', x.refund_mode, -x.refund_amount_paise,"
        "  x.created_at, x.account_id FROM ipd_refunds x WHERE date(x.created_at, ?) = ?"
        ") r JOIN ipd_accounts a ON a.id = r.account_id"
        " LEFT JOIN patients p ON p.id = a.patient_id"
        " WHERE a.facility_id = ? ORDER BY r.created_at, r.receipt_number",
        {modifier, report.date, modifier, report.date, modifier, report.date, user.facility_id}));
    // Desk invoices count on the day they were paid; a refund is a negative line on its own day.
    report.opd = rows_of(connection.query(
        "SELECT i.invoice_number AS receipt_number,"
        " CASE i.kind WHEN 'WALKIN' THEN 'LAB' ELSE 'OPD' END AS type,"
        " i.payment_method AS payment_mode, i.amount_paid_paise AS amount_paise,"
        " i.paid_at AS created_at, p.first_name, p.last_name, p.mrn"
        " FROM invoices i JOIN patients p ON p.id = i.patient_id"
        " WHERE i.facility_id = ? AND i.paid_date = ?"
        " UNION ALL SELECT i.invoice_number, 'REFUND', i.payment_method, -i.amount_paid_paise,"
        " i.refunded_at, p.first_name, p.last_name, p.mrn"
        " FROM invoices i JOIN patients p ON p.id = i.patient_id"
        " WHERE i.facility_id = ? AND i.refunded_date = ?"
        " ORDER BY created_at, receipt_number",
        {user.facility_id, report.date, user.facility_id, report.date}));
    return report;
}

LabCollection ReportService::lab(const AuthUser& user, const std::optional<std::string>& from,
                                 const std::optional<std::string>& to,
                                 const std::optional<std::string>& payer_type) {
    auto& connection = m_app.db.connection();
    const std::string first = date_or_today(connection, user, from, "from");
    const std::string last = date_or_today(connection, user, to, "to");
    if (first > last) throw BadRequest("from must not be after to");
    std::optional<std::string> payer;
    if (payer_type && !payer_type->empty() && *payer_type != "ALL") {
        if (!lab::is_one_of(lab::kPayerTypes, *payer_type)) {
            throw BadRequest("payer_type must be GENERAL, CORPORATE, INSURANCE or GOVT_SCHEME");
        }
        payer = payer_type;
    }
    // A sale counts on the day it was paid; a refund is money given back on its own day, as in
    // the daily collection report.
    const std::string where =
        " FROM (SELECT payment_method, payer_type, 1 AS sales, 0 AS refunds,"
        "  amount_paid_paise AS paise FROM invoices WHERE facility_id = ? AND kind = 'WALKIN'"
        "  AND paid_date BETWEEN ? AND ? AND (? IS NULL OR payer_type = ?)"
        " UNION ALL SELECT payment_method, payer_type, 0, 1, -amount_paid_paise FROM invoices"
        "  WHERE facility_id = ? AND kind = 'WALKIN' AND refunded_date BETWEEN ? AND ?"
        "  AND (? IS NULL OR payer_type = ?))";
    const db::Params params{
        user.facility_id, first, last, db::text_or_null(payer), db::text_or_null(payer),
        user.facility_id, first, last, db::text_or_null(payer), db::text_or_null(payer)};
    LabCollection report;
    report.from = first;
    report.to = last;
    const auto totals = connection.query_one(
        "SELECT COALESCE(SUM(sales), 0) AS n, COALESCE(SUM(paise), 0) AS paise,"
        " COALESCE(SUM(refunds), 0) AS refunds,"
        " COALESCE(SUM(CASE WHEN refunds = 1 THEN -paise ELSE 0 END), 0) AS refunded" +
            where,
        params);
    report.total_orders = totals->at("n").get<std::int64_t>();
    report.total_collected_paise = totals->at("paise").get<std::int64_t>();
    report.refund_count = totals->at("refunds").get<std::int64_t>();
    report.total_refunded_paise = totals->at("refunded").get<std::int64_t>();
    for (const auto& [column, target] : {std::pair{"payment_method", &report.by_method},
                                         std::pair{"payer_type", &report.by_payer}}) {
        for (const auto& row : connection.query(std::string("SELECT ") + column +
                                                    " AS k, SUM(sales) AS n,"
                                                    " SUM(paise) AS paise" +
                                                    where + " GROUP BY k ORDER BY k",
                                                params)) {
            target->push_back({text(row, "k"), row.at("n").get<std::int64_t>(),
                               row.at("paise").get<std::int64_t>()});
        }
    }
    return report;
}

}  // namespace velkor::collection_reports
