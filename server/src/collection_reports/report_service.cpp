/*
 * Builds the collection reports of the signed-in user's facility: the receipts of one day, and the
 * lab sales of a range of days. Optional request texts are first turned into checked dates and a
 * checked payer; a bad one ends the call with BadRequest before a report query runs. A
 * ReportRepository on the calling thread's connection then does the reading, and the results are
 * copied into the report that is returned.
 */
#include "collection_reports/report_service.hpp"

#include "collection_reports/report_repository.hpp"
#include "lab_catalog/lab_terms.hpp"
#include "shared/clock.hpp"
#include "shared/facility_day.hpp"
#include "shared/http_error.hpp"

namespace velkor::collection_reports {

namespace {

// An absent and an empty date both mean today, as the facility counts its days. The `name` is the
// request field, so that the error tells the client which date was wrong.
std::string date_or_today(db::Connection& connection, const AuthUser& user,
                          const std::optional<std::string>& date, const char* name) {
    if (!date || date->empty()) return facility_today(connection, user.facility_id);
    if (!clock::is_valid_date(*date)) {
        throw BadRequest(std::string(name) + " must be a date written YYYY-MM-DD");
    }
    return *date;
}

}  // namespace

DailyCollection ReportService::daily(const AuthUser& user, const std::optional<std::string>& date) {
    auto& connection = m_database.connection();
    DailyCollection report;
    report.date = date_or_today(connection, user, date, "date");
    ReportRepository receipts(connection);
    // This query also takes the facility's UTC offset; the desk query below needs just the
    // facility and the day.
    report.ipd = receipts.ipd_receipts(user.facility_id, report.date,
                                       facility_utc_offset(connection, user.facility_id));
    // Desk invoices count on the day they were paid; a refund is a negative line on its own day.
    report.opd = receipts.desk_receipts(user.facility_id, report.date);
    return report;
}

LabCollection ReportService::lab(const AuthUser& user, const std::optional<std::string>& from,
                                 const std::optional<std::string>& to,
                                 const std::optional<std::string>& payer_type) {
    auto& connection = m_database.connection();
    const std::string first = date_or_today(connection, user, from, "from");
    const std::string last = date_or_today(connection, user, to, "to");
    // Comparing the texts compares the dates, because both are written YYYY-MM-DD: "2024-02-09"
    // sorts before "2024-02-10". Equal dates pass and give a range of one day.
    if (first > last) throw BadRequest("from must not be after to");
    std::optional<std::string> payer;
    // Absent, empty and "ALL" leave `payer` unset, which asks for no payer filter.
    if (payer_type && !payer_type->empty() && *payer_type != "ALL") {
        if (!lab::is_one_of(lab::kPayerTypes, *payer_type)) {
            throw BadRequest("payer_type must be GENERAL, CORPORATE, INSURANCE or GOVT_SCHEME");
        }
        payer = payer_type;
    }
    // The totals and both breakdowns take this one range, so they are asked for the same days and
    // payer.
    const LabRange range{user.facility_id, first, last, payer};
    ReportRepository sales(connection);
    const LabTotals totals = sales.lab_totals(range);
    LabCollection report;
    report.from = first;
    report.to = last;
    report.total_orders = totals.sales;
    report.total_collected_paise = totals.paise;
    report.refund_count = totals.refunds;
    report.total_refunded_paise = totals.refunded_paise;
    report.by_method = sales.lab_by_method(range);
    report.by_payer = sales.lab_by_payer(range);
    return report;
}

}  // namespace velkor::collection_reports
