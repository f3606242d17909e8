/*
 * Serves two read-only reports, the daily receipts and the lab takings, by passing query
 * parameters to the ReportService and shaping its records as JSON. Amounts stay in integer paise
 * until this point and become rupee texts through rupees_text as the answer is built. Rows and
 * groups are sent in the order the service returns them.
 */
#include "collection_reports/report_routes.hpp"

#include <memory>

#include "collection_reports/report_service.hpp"
#include "invoices/money.hpp"
#include "shared/body_readers.hpp"
#include "shared/json_io.hpp"

namespace velkor::collection_reports {

namespace {

using billing::rupees_text;

// The two audiences differ: nurses may read the daily receipts but not the lab report, and lab
// technicians the reverse.
const std::vector<Role> kDailyReaders{Role::Admin, Role::Receptionist, Role::Nurse};
const std::vector<Role> kLabReaders{Role::Admin, Role::Receptionist, Role::LabTech};

// Refunds need no special handling, since their amount is already negative. 120050 paise is sent
// as the text "1200.50", which spares clients from rounding a floating-point number.
Json rows_json(const std::vector<CollectionRow>& rows) {
    Json list = Json::array();
    for (const auto& r : rows) {
        list.push_back({{"receipt_number", r.receipt_number},
                        {"type", r.type},
                        {"first_name", r.first_name},
                        {"last_name", r.last_name},
                        {"mrn", r.mrn},
                        {"payment_mode", r.payment_mode},
                        {"amount", rupees_text(r.amount_paise)},
                        {"created_at", r.created_at}});
    }
    return list;
}

// The key argument becomes the JSON field that holds the group's name, so one function serves both
// the payment method and the payer type lists.
Json groups_json(const std::vector<Group>& groups, const char* key) {
    Json list = Json::array();
    for (const auto& g : groups) {
        list.push_back({{key, g.key}, {"count", g.count}, {"amount", rupees_text(g.amount_paise)}});
    }
    return list;
}

}  // namespace

Module make_collection_reports_module(db::Database& database) {
    // Both handlers share this one service and keep it alive through their captured copies.
    auto service = std::make_shared<ReportService>(database);
    // Each route path below starts with one of these prefixes; a route under another first segment
    // would need its own entry.
    Module module{
        .name = "collection_reports", .prefixes = {{"zuruvav"}, {"zodoza"}}, .routes = {}};
    module.routes = {
        {.method = Method::Get,
         .path = "/zuruvav/billing/reports/daily-collection",
         .access = Access::Bearer,
         .roles = kDailyReaders,
         .handler =
             [service](const httplib::Request& req, httplib::Response& res, const AuthUser& user) {
                 const auto report = service->daily(user, query_param(req, "date"));
                 send_json(res, 200,
                           {{"date", report.date},
                            {"ipd", rows_json(report.ipd)},
                            {"opd", rows_json(report.opd)}});
             }},
        {.method = Method::Get,
         .path = "/zodoza/reports/collection",
         .access = Access::Bearer,
         .roles = kLabReaders,
         .handler =
             [service](const httplib::Request& req, httplib::Response& res, const AuthUser& user) {
                 const auto report =
                     service->lab(user, query_param(req, "from"), query_param(req, "to"),
                                  query_param(req, "payer_type"));
                 // The collected total is already net of refunds, so a client must not subtract
                 // total_refunded again. The breakdown and by_payer lists split the takings in two
                 // different ways and are not to be added together.
                 send_json(res, 200,
                           {{"from", report.from},
                            {"to", report.to},
                            {"total_orders", report.total_orders},
                            {"total_collected", rupees_text(report.total_collected_paise)},
                            {"refund_count", report.refund_count},
                            {"total_refunded", rupees_text(report.total_refunded_paise)},
                            {"breakdown", groups_json(report.by_method, "payment_method")},
                            {"by_payer", groups_json(report.by_payer, "payer_type")}});
             }},
    };
    return module;
}

}  // namespace velkor::collection_reports
