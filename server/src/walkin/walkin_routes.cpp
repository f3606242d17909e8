/*
 * Exposes the walk-in counter over HTTP: registering a patient, pricing a list of tests and
 * selling them. Each handler parses the body into an object, hands it with the signed-in user to
 * one shared WalkinService and shapes the result as JSON. Amounts stay in whole paise up to this
 * layer and become rupee text only in the response.
 */
#include "walkin/walkin_routes.hpp"

#include <memory>

#include "invoices/money.hpp"
#include "shared/body_readers.hpp"
#include "shared/json_io.hpp"
#include "walkin/walkin_service.hpp"

namespace velkor::walkin {

namespace {

// The counter that sells tests: reception, the laboratory and the administrator.
const std::vector<Role> kCounter{Role::Admin, Role::Receptionist, Role::LabTech};

}  // namespace

Module make_walkin_module(db::Database& database, std::vector<TimelineSource>& timeline) {
    // Each handler copies this shared_ptr, which keeps the service alive after the function
    // returns. The service itself holds only references to `database` and `timeline`, so both must
    // outlive the module.
    auto service = std::make_shared<WalkinService>(database, timeline);
    Module module{.name = "walkin", .prefixes = {{"zodoza"}, {"api"}}, .routes = {}};
    module.routes = {
        {.method = Method::Post,
         .path = "/api/v1/patients",
         .access = Access::Bearer,
         .roles = kCounter,
         .handler =
             [service](const httplib::Request& req, httplib::Response& res, const AuthUser& user) {
                 Json patient = service->register_patient(user, parse_object_body(req));
                 // The reply carries the patient's fields at the top level and the same fields
                 // again under "data", so clients can read either shape.
                 patient["data"] = patient;
                 send_json(res, 201, patient);
             }},
        {.method = Method::Post,
         .path = "/zodoza/walkin/estimate",
         .access = Access::Bearer,
         .roles = kCounter,
         .handler =
             [service](const httplib::Request& req, httplib::Response& res, const AuthUser& user) {
                 const auto estimate = service->estimate(user, parse_object_body(req));
                 Json tests = Json::array();
                 for (const auto& test : estimate.tests) {
                     tests.push_back({{"id", test.id},
                                      {"test_name", test.test_name},
                                      {"price", billing::rupees_text(test.price_paise)}});
                 }
                 // Answers 200 because an estimate stores nothing; the other two routes create
                 // records and answer 201.
                 send_json(res, 200,
                           {{"tests", tests},
                            {"totalAmount", billing::rupees_text(estimate.total_paise)}});
             }},
        {.method = Method::Post,
         .path = "/zodoza/walkin/order",
         .access = Access::Bearer,
         .roles = kCounter,
         .handler =
             [service](const httplib::Request& req, httplib::Response& res, const AuthUser& user) {
                 const auto sale = service->order(user, parse_object_body(req));
                 send_json(res, 201,
                           {{"invoiceNumber", sale.invoice_number},
                            {"invoiceId", sale.invoice_id},
                            {"orderId", sale.order_id},
                            {"totalAmount", billing::rupees_text(sale.total_paise)}});
             }},
    };
    return module;
}

}  // namespace velkor::walkin
