/*
 * Maps the HTTP calls on in-patient billing accounts to the methods of one AccountService and
 * turns the results into JSON. Each route names the roles that may use it and a handler that takes
 * the ids out of the path, reads the body where the call needs one, calls the service and sends
 * the reply. The handlers hold no billing rule: status checks, limits and transactions belong to
 * the service. Advances, due payments and refunds share MoneyRecord and differ only in the
 * converter that picks their JSON keys.
 */
#include "ipd_billing/account_routes.hpp"

#include <memory>

#include "db/money.hpp"
#include "ipd_billing/account_rules.hpp"
#include "ipd_billing/account_service.hpp"
#include "shared/body_readers.hpp"
#include "shared/json_io.hpp"

namespace velkor::ipd_billing {

namespace {

using db::rupees_text;

// Everyone who works an admission's account; refunds are the administrator's alone.
const std::vector<Role> kAccountStaff{Role::Admin, Role::Receptionist, Role::Nurse, Role::Doctor};
const std::vector<Role> kRefunders{Role::Admin};
// Confirming or cancelling an admission's account is the admission desk's.
const std::vector<Role> kAdmitters{Role::Admin, Role::Receptionist};

// The parentheses capture the admission id, which handlers read as req.matches[1]; a second id
// later in a path is matches[2]. The character class has no slash, so the id cannot run on into
// the next part of the path.
constexpr const char* kBase = "/zuruvav/billing/([A-Za-z0-9_-]+)";

// An absent text becomes null, so its key is still present in the reply.
Json optional_json(const std::optional<std::string>& text) {
    return text ? Json(*text) : Json(nullptr);
}

// For an advance the reason in the shared MoneyRecord is why it was cancelled, so it goes out as
// cancel_reason, null when there is none.
Json advance_json(const MoneyRecord& m) {
    return {{"id", m.id},
            {"created_at", m.created_at},
            {"receipt_number", m.number},
            {"payment_mode", m.mode},
            {"amount", rupees_text(m.amount_paise)},
            {"reference", optional_json(m.reference)},
            {"is_cancelled", m.is_cancelled},
            {"cancel_reason", optional_json(m.reason)}};
}

// The reference goes out as reference_number here but as reference in advance_json; clients read
// the two lists under different keys.
Json due_json(const MoneyRecord& m) {
    return {{"id", m.id},
            {"created_at", m.created_at},
            {"receipt_number", m.number},
            {"payment_mode", m.mode},
            {"amount", rupees_text(m.amount_paise)},
            {"reference_number", optional_json(m.reference)}};
}

// The number, mode and amount take a refund_ prefix here, unlike the receipts above. The reference
// is left out: the service does not fill it when it makes a refund.
Json refund_json(const MoneyRecord& m) {
    return {{"id", m.id},
            {"created_at", m.created_at},
            {"refund_number", m.number},
            {"refund_mode", m.mode},
            {"reason", optional_json(m.reason)},
            {"refund_amount", rupees_text(m.amount_paise)}};
}

// Starts from Json::array() so that an empty list is sent as [] and not as null, which a default
// Json value would give.
template <typename T, typename F>
Json array_of(const std::vector<T>& items, F convert) {
    Json list = Json::array();
    for (const auto& item : items) list.push_back(convert(item));
    return list;
}

}  // namespace

// The handlers outlive this call, so each captures the shared_ptr by value and together they keep
// the one service alive. A new route needs the same capture: a reference to the local pointer
// would dangle once the module is returned.
Module make_ipd_billing_module(db::Database& database) {
    auto service = std::make_shared<AccountService>(database);
    Module module{.name = "ipd_billing", .prefixes = {{"zuruvav"}}, .routes = {}};
    const std::string base = kBase;
    module.routes = {
        {.method = Method::Get,
         .path = "/zuruvav/billing",
         .access = Access::Bearer,
         .roles = kAccountStaff,
         .handler =
             [service](const httplib::Request& req, httplib::Response& res, const AuthUser& user) {
                 const auto accounts = service->list(user, query_param(req, "date"));
                 send_json(res, 200, {{"invoices", array_of(accounts, [](const AccountRecord& a) {
                                           return Json(a);
                                       })}});
             }},
        {.method = Method::Get,
         .path = "/zuruvav/billing/catalog",
         .access = Access::Bearer,
         .roles = kAccountStaff,
         .handler =
             [service](const httplib::Request&, httplib::Response& res, const AuthUser& user) {
                 // The word catalog also fits the id pattern of the account route below, so this
                 // route has to stay ahead of it wherever paths are tried in order.
                 send_json(res, 200, {{"catalog", service->catalog(user)}});
             }},
        {.method = Method::Get,
         .path = base,
         .access = Access::Bearer,
         .roles = kAccountStaff,
         .handler =
             [service](const httplib::Request& req, httplib::Response& res, const AuthUser& user) {
                 // The date narrows the charge lines alone; the invoice sums, advances, payments
                 // and refunds still cover the whole account. An admission without an account is
                 // answered with a null invoice and empty lists, an unknown admission with not
                 // found.
                 const auto d = service->detail(user, req.matches[1], query_param(req, "date"));
                 send_json(res, 200,
                           {{"invoice", d.account ? Json(*d.account) : Json(nullptr)},
                            {"charges",
                             array_of(d.charges, [](const ChargeRecord& c) { return Json(c); })},
                            {"advances", array_of(d.advances, advance_json)},
                            {"due_payments", array_of(d.due_payments, due_json)},
                            {"refunds", array_of(d.refunds, refund_json)}});
             }},
        {.method = Method::Post,
         .path = base + "/charges",
         .access = Access::Bearer,
         .roles = kAccountStaff,
         .handler =
             [service](const httplib::Request& req, httplib::Response& res, const AuthUser& user) {
                 send_json(
                     res, 201,
                     {{"id", service->add_charge(user, req.matches[1], parse_object_body(req))}});
             }},
        {.method = Method::Delete,
         .path = base + "/charges/([A-Za-z0-9_-]+)",
         .access = Access::Bearer,
         .roles = kAccountStaff,
         .handler =
             [service](const httplib::Request& req, httplib::Response& res, const AuthUser& user) {
                 // The first capture is the admission and the second the charge; the service looks
                 // for the charge only within that admission's account.
                 service->delete_charge(user, req.matches[1], req.matches[2]);
                 send_json(res, 200, {{"success", true}});
             }},
        {.method = Method::Post,
         .path = base + "/charges/([A-Za-z0-9_-]+)/reverse",
         .access = Access::Bearer,
         .roles = kAccountStaff,
         .handler =
             [service](const httplib::Request& req, httplib::Response& res, const AuthUser& user) {
                 // A reversal adds a line of its own, hence 201 and a new id, which is not the id
                 // of the charge in the path. No body is read.
                 send_json(res, 201,
                           {{"id", service->reverse_charge(user, req.matches[1], req.matches[2])}});
             }},
        {.method = Method::Post,
         .path = base + "/advance",
         .access = Access::Bearer,
         .roles = kAccountStaff,
         .handler =
             [service](const httplib::Request& req, httplib::Response& res, const AuthUser& user) {
                 send_json(res, 201,
                           advance_json(
                               service->add_advance(user, req.matches[1], parse_object_body(req))));
             }},
        {.method = Method::Patch,
         .path = base + "/advance/([A-Za-z0-9_-]+)/cancel",
         .access = Access::Bearer,
         .roles = kAccountStaff,
         .handler =
             [service](const httplib::Request& req, httplib::Response& res, const AuthUser& user) {
                 service->cancel_advance(user, req.matches[1], req.matches[2],
                                         parse_object_body(req));
                 send_json(res, 200, {{"success", true}});
             }},
        {.method = Method::Post,
         .path = base + "/confirm",
         .access = Access::Bearer,
         .roles = kAdmitters,
         .handler =
             [service](const httplib::Request& req, httplib::Response& res, const AuthUser& user) {
                 send_json(res, 200, {{"invoice", Json(service->confirm(user, req.matches[1]))}});
             }},
        {.method = Method::Post,
         .path = base + "/cancel",
         .access = Access::Bearer,
         .roles = kAdmitters,
         .handler =
             [service](const httplib::Request& req, httplib::Response& res, const AuthUser& user) {
                 send_json(res, 200,
                           {{"invoice",
                             Json(service->cancel(user, req.matches[1], parse_object_body(req)))}});
             }},
        {.method = Method::Post,
         .path = base + "/finalize",
         .access = Access::Bearer,
         .roles = kAccountStaff,
         .handler =
             [service](const httplib::Request& req, httplib::Response& res, const AuthUser& user) {
                 // A payment_mode in the body makes the service collect the balance at once;
                 // without it the account is only billed.
                 send_json(res, 200,
                           {{"invoice", Json(service->finalize(user, req.matches[1],
                                                               parse_object_body(req)))}});
             }},
        {.method = Method::Post,
         .path = base + "/due-payment",
         .access = Access::Bearer,
         .roles = kAccountStaff,
         .handler =
             [service](const httplib::Request& req, httplib::Response& res, const AuthUser& user) {
                 send_json(
                     res, 201,
                     due_json(service->due_payment(user, req.matches[1], parse_object_body(req))));
             }},
        {.method = Method::Post,
         .path = base + "/refund",
         .access = Access::Bearer,
         .roles = kRefunders,
         .handler =
             [service](const httplib::Request& req, httplib::Response& res, const AuthUser& user) {
                 send_json(
                     res, 201,
                     refund_json(service->refund(user, req.matches[1], parse_object_body(req))));
             }},
    };
    return module;
}

}  // namespace velkor::ipd_billing
