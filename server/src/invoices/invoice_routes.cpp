/*
 * Maps the outpatient billing HTTP routes onto InvoiceService. A handler takes what it needs from
 * the path, query or body, calls the service with the signed-in user, and shapes the result as
 * JSON; business rules and transactions stay in the service. The handlers share one service
 * object. Failures are not caught here, so the service's exceptions pass out of the handler.
 */
#include "invoices/invoice_routes.hpp"

#include <memory>

#include "invoices/invoice_service.hpp"
#include "invoices/money.hpp"
#include "shared/body_readers.hpp"
#include "shared/json_io.hpp"
#include "shared/pagination.hpp"

namespace velkor::invoices {

namespace {

using billing::rupees_text;

// Daycare discharges are billed by the nurses and doctors who run them.
const std::vector<Role> kRaisers{Role::Admin, Role::Receptionist, Role::Nurse, Role::Doctor};
// Cashiers list, open, pay and refund invoices and read the day's summary. Nurses and doctors are
// only in kRaisers, so they can prefill and create an invoice but not take money for it.
const std::vector<Role> kCashiers{Role::Admin, Role::Receptionist};

// The id is one path segment, since the pattern admits no slash. It also matches the word
// "summary", so the summary route is kept ahead of the GET on this path.
constexpr const char* kInvoicePath = "/billing/invoices/([A-Za-z0-9_-]+)";

// The keys are those the create route reads from each item, so a prefilled line can be posted back
// unchanged. The price goes out as a number in rupees: 12550 paise becomes 125.5. The lab test id
// is not sent.
Json line_json(const InvoiceLine& line) {
    return {{"description", line.description},
            {"quantity", line.quantity},
            {"unitPrice", static_cast<double>(line.unit_price_paise) / 100.0}};
}

}  // namespace

Module make_invoices_module(db::Database& database) {
    // Each handler holds its own shared_ptr copy, which keeps the service alive after this
    // function returns. The database is held by reference and must outlive the module.
    auto service = std::make_shared<InvoiceService>(database);
    Module module{
        .name = "invoices", .prefixes = {{.segment = "billing", .page_route = true}}, .routes = {}};
    module.routes = {
        {.method = Method::Get,
         .path = "/billing/invoices",
         .access = Access::Bearer,
         .roles = kCashiers,
         .handler =
             [service](const httplib::Request& req, httplib::Response& res, const AuthUser& user) {
                 // Only the limit of the page is used, so the list is the newest invoices up to
                 // that limit.
                 const Page page = parse_page(req, kDefaultListLimit, kMaxListLimit);
                 auto status = query_param(req, "status");
                 // An empty "status=" means no filter; passed on, it would be refused as an
                 // unknown status.
                 if (status && status->empty()) status.reset();
                 // The service returns the list as finished JSON text, so it is not built up as a
                 // Json value first.
                 send_data_text(
                     res, service->list_json(user, query_param(req, "search").value_or(""), status,
                                             page.limit));
             }},
        {.method = Method::Get,
         .path = "/billing/invoices/summary",
         .access = Access::Bearer,
         .roles = kCashiers,
         .handler =
             [service](const httplib::Request&, httplib::Response& res, const AuthUser& user) {
                 // The request is not read: the report is for the facility's current day, and the
                 // reply carries that date.
                 const auto summary = service->summary(user);
                 send_json(res, 200, {{"date", summary.date}, {"summary", summary.rows}});
             }},
        {.method = Method::Get,
         .path = "/billing/invoices/prefill/([A-Za-z0-9_-]+)",
         .access = Access::Bearer,
         .roles = kRaisers,
         .handler =
             [service](const httplib::Request& req, httplib::Response& res, const AuthUser& user) {
                 const auto prefill = service->prefill(user, req.matches[1]);
                 Json items = Json::array();
                 for (const auto& line : prefill.lines) items.push_back(line_json(line));
                 // The visit's pending and paid invoices go along with the items, so the desk can
                 // see what has been billed. This short form is built by hand, hence the explicit
                 // rupees_text.
                 Json billed = Json::array();
                 for (const auto& invoice : prefill.billed) {
                     billed.push_back({{"id", invoice.id},
                                       {"invoice_number", invoice.invoice_number},
                                       {"status", invoice.status},
                                       {"total_amount", rupees_text(invoice.total_paise)}});
                 }
                 send_json(res, 200, {{"items", items}, {"existing_invoices", billed}});
             }},
        {.method = Method::Get,
         .path = kInvoicePath,
         .access = Access::Bearer,
         .roles = kCashiers,
         .handler =
             [service](const httplib::Request& req, httplib::Response& res, const AuthUser& user) {
                 const auto whole = service->find(user, req.matches[1]);
                 // The lines are added as "items" beside the invoice's own fields, not in a
                 // wrapper around them.
                 Json data = whole.invoice;
                 Json items = Json::array();
                 for (const auto& line : whole.lines) items.push_back(line_json(line));
                 data["items"] = std::move(items);
                 send_data(res, data);
             }},
        {.method = Method::Post,
         .path = "/billing/invoices",
         .access = Access::Bearer,
         .roles = kRaisers,
         .handler =
             [service](const httplib::Request& req, httplib::Response& res, const AuthUser& user) {
                 send_data(res, service->create(user, parse_object_body(req)), 201);
             }},
        {.method = Method::Patch,
         .path = std::string(kInvoicePath) + "/pay",
         .access = Access::Bearer,
         .roles = kCashiers,
         .handler =
             [service](const httplib::Request& req, httplib::Response& res, const AuthUser& user) {
                 send_data(res, service->pay(user, req.matches[1], parse_object_body(req)));
             }},
        {.method = Method::Post,
         .path = std::string(kInvoicePath) + "/refund",
         .access = Access::Bearer,
         .roles = kCashiers,
         .handler =
             [service](const httplib::Request& req, httplib::Response& res, const AuthUser& user) {
                 // There is no body to read, because a refund returns the whole payment.
                 send_data(res, service->refund(user, req.matches[1]));
             }},
    };
    return module;
}

}  // namespace velkor::invoices
