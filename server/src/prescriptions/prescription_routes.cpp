/*
 * Builds the HTTP routes for writing, cancelling, listing and reading prescriptions. Each handler
 * turns the request into a call on one shared service, passes the signed-in user along and
 * converts the returned record to JSON. The handlers hold no rules of their own beyond the roles
 * in the table; refusals come out of the service as exceptions.
 */
#include "prescriptions/prescription_routes.hpp"

#include <memory>

#include "drug_safety/safety_service.hpp"
#include "prescriptions/prescription_service.hpp"
#include "shared/body_readers.hpp"
#include "shared/json_io.hpp"
#include "shared/pagination.hpp"

namespace velkor::prescriptions {

namespace {

const std::vector<Role> kPrescribers{Role::Doctor};
// Reading is open to more roles than writing: a pharmacist can list and open prescriptions but not
// save or cancel them.
const std::vector<Role> kReaders{Role::Admin, Role::Doctor, Role::Pharmacist};

}  // namespace

Module make_prescriptions_module(db::Database& database) {
    // The handlers capture this pointer by copy, so the service lives as long as a route that uses
    // it. The service keeps a reference to `database`, which must outlive the module.
    auto service = std::make_shared<PrescriptionService>(database);
    Module module{.name = "prescriptions", .prefixes = {{"dirirar"}, {"zirirave"}}, .routes = {}};
    module.routes = {
        {.method = Method::Post,
         .path = "/dirirar/prescriptions",
         .access = Access::Bearer,
         .roles = kPrescribers,
         .handler =
             [service](const httplib::Request& req, httplib::Response& res, const AuthUser& user) {
                 const Saved saved = service->save(user, parse_object_body(req));
                 // The status is 201 even when the save replaced the lines of an existing
                 // prescription. Alerts travel beside the data because a save can succeed and
                 // still carry some.
                 send_json(res, 201,
                           {{"data", to_json(saved.prescription)},
                            {"alerts", drug_safety::alerts_json(saved.check)},
                            {"table_version", saved.check.table_version}});
             }},
        {.method = Method::Post,
         .path = R"(/dirirar/prescriptions/([A-Za-z0-9_-]+)/cancel)",
         .access = Access::Bearer,
         .roles = kPrescribers,
         .handler =
             [service](const httplib::Request& req, httplib::Response& res, const AuthUser& user) {
                 send_data(res, to_json(service->cancel(user, path_id(req))));
             }},
        {.method = Method::Get,
         .path = "/zirirave/prescriptions",
         .access = Access::Bearer,
         .roles = kReaders,
         .handler =
             [service](const httplib::Request& req, httplib::Response& res, const AuthUser& user) {
                 // Only the limit of the page is passed on, so the list starts at the newest
                 // prescription whatever else the query asks for.
                 const Page page = parse_page(req, 100, 500);
                 Json list = Json::array();
                 for (const auto& rx :
                      service->list(user, query_param(req, "status"), page.limit)) {
                     list.push_back(to_json(rx));
                 }
                 send_data(res, list);
             }},
        {.method = Method::Get,
         .path = R"(/zirirave/prescriptions/([A-Za-z0-9_-]+))",
         .access = Access::Bearer,
         .roles = kReaders,
         .handler =
             [service](const httplib::Request& req, httplib::Response& res, const AuthUser& user) {
                 send_data(res, to_json(service->find(user, path_id(req))));
             }},
    };
    return module;
}

}  // namespace velkor::prescriptions
