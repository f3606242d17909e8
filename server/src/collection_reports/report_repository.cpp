/*
 * Builds the collection reports straight from SQL, with money kept in whole paise and refunds
 * carried as negative amounts so that plain sums give the net takings. Receipt queries pass
 * through rows_of, which expects fixed column names, while the lab figures share one subquery,
 * kLabSales, and one parameter list, lab_params. Totals and groups therefore cover the same sales
 * and refunds for the same range.
 */
#include "collection_reports/report_repository.hpp"

#include "shared/facility_day.hpp"

namespace velkor::collection_reports {

namespace {

// Missing, NULL and non-text columns all become an empty string, which covers receipts whose
// joined patient has no row.
std::string text(const db::Json& row, const char* key) {
    const auto it = row.find(key);
    return it != row.end() && it->is_string() ? it->get<std::string>() : "";
}

// Each query must alias its columns to these names. A wrong text name silently gives an empty
// field, whereas a missing or NULL amount_paise throws.
std::vector<CollectionRow> rows_of(const std::vector<db::Json>& rows) {
    std::vector<CollectionRow> out;
    for (const auto& row : rows) {
        out.push_back({text(row, "receipt_number"), text(row, "type"), text(row, "first_name"),
                       text(row, "last_name"), text(row, "mrn"), text(row, "payment_mode"),
                       row.at("amount_paise").get<std::int64_t>(), text(row, "created_at")});
    }
    return out;
}

// A sale counts on the day it was paid; a refund is money given back on its own day, as in the
// daily collection report.
constexpr const char* kLabSales =
    " FROM (SELECT payment_method, payer_type, 1 AS sales, 0 AS refunds,"
    "  amount_paid_paise AS paise FROM invoices WHERE facility_id = ? AND kind = 'WALKIN'"
    "  AND paid_date BETWEEN ? AND ? AND (? IS NULL OR payer_type = ?)"
    " UNION ALL SELECT payment_method, payer_type, 0, 1, -amount_paid_paise FROM invoices"
    "  WHERE facility_id = ? AND kind = 'WALKIN' AND refunded_date BETWEEN ? AND ?"
    "  AND (? IS NULL OR payer_type = ?))";

// The order must follow the placeholders in kLabSales: five for the sales half, then the same five
// for the refund half. The payer appears twice in each half because one placeholder tests it for
// NULL and the next compares it; without a payer type the NULL test holds and no row is filtered
// out.
db::Params lab_params(const LabRange& range) {
    const db::Value payer = db::text_or_null(range.payer_type);
    return {range.facility_id, range.first, range.last, payer, payer,
            range.facility_id, range.first, range.last, payer, payer};
}

}  // namespace

std::vector<CollectionRow> ReportRepository::ipd_receipts(const std::string& facility_id,
                                                          const std::string& day,
                                                          int utc_offset_minutes) {
    // Receipts store a time and not a facility day, so date() shifts it before comparing. At an
    // offset of 330 minutes, a receipt created at 20:00 on 1 March falls at 01:30 on 2 March and
    // belongs to that day.
    const std::string modifier = local_time_modifier(utc_offset_minutes);
    // A cancelled advance was handed back: it is no longer a collection of the day.
    return rows_of(m_db.query(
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
        {modifier, day, modifier, day, modifier, day, facility_id}));
}

// No offset is needed because invoices carry their paid and refunded dates. An invoice of 50000
// paise paid and refunded on the same day gives two rows with the same number, 50000 and -50000;
// refunded later, it shows one row on each day.
std::vector<CollectionRow> ReportRepository::desk_receipts(const std::string& facility_id,
                                                           const std::string& day) {
    return rows_of(m_db.query(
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
        {facility_id, day, facility_id, day}));
}

// With 50000 paise paid on day 1 and refunded on day 3, a range of day 1 alone gives one sale and
// 50000. Days 1 to 3 give one sale, one refund, net 0 and 50000 refunded. Day 3 alone gives no
// sale and a net of -50000.
LabTotals ReportRepository::lab_totals(const LabRange& range) {
    const auto totals = m_db.query_one(
        std::string("SELECT COALESCE(SUM(sales), 0) AS n, COALESCE(SUM(paise), 0) AS paise,"
                    " COALESCE(SUM(refunds), 0) AS refunds,"
                    " COALESCE(SUM(CASE WHEN refunds = 1 THEN -paise ELSE 0 END), 0) AS refunded") +
            kLabSales,
        lab_params(range));
    // An aggregate without GROUP BY returns one row even when nothing matches, so there is a row
    // to read, and COALESCE turns its NULL sums into zeros.
    return {totals->at("n").get<std::int64_t>(), totals->at("paise").get<std::int64_t>(),
            totals->at("refunds").get<std::int64_t>(), totals->at("refunded").get<std::int64_t>()};
}

std::vector<Group> ReportRepository::lab_by_method(const LabRange& range) {
    return lab_groups(range, "payment_method");
}

std::vector<Group> ReportRepository::lab_by_payer(const LabRange& range) {
    return lab_groups(range, "payer_type");
}

// A column name cannot be a bound parameter, so it is joined into the SQL text; both callers pass
// a fixed literal, and request text must not be passed here. A group holding only refunds has
// count 0 and a negative amount, and an empty range gives no groups.
std::vector<Group> ReportRepository::lab_groups(const LabRange& range, const char* column) {
    std::vector<Group> out;
    for (const auto& row : m_db.query(std::string("SELECT ") + column +
                                          " AS k, SUM(sales) AS n, SUM(paise) AS paise" +
                                          kLabSales + " GROUP BY k ORDER BY k",
                                      lab_params(range))) {
        out.push_back(
            {text(row, "k"), row.at("n").get<std::int64_t>(), row.at("paise").get<std::int64_t>()});
    }
    return out;
}

}  // namespace velkor::collection_reports
