/*
 * Puts the drug safety service behind bearer-protected /clinical routes: checking drugs, listing
 * drug classes, and reading or importing the drug table. Handlers call one shared SafetyService
 * and shape its result as JSON. The replies carry the table version, so a client can tell which
 * table an answer goes with.
 */
#include "drug_safety/drug_safety_routes.hpp"

#include <memory>

#include "drug_safety/safety_service.hpp"
#include "shared/body_readers.hpp"
#include "shared/json_io.hpp"

namespace velkor::drug_safety {

namespace {

const std::vector<Role> kCheckers{Role::Admin, Role::Doctor, Role::Nurse, Role::Pharmacist};

// Without an import time imported_at becomes JSON null; the key itself stays in the reply.
Json to_json(const TableSummary& summary) {
    return {{"version", summary.version},
            {"imported_at", summary.imported_at ? Json(*summary.imported_at) : Json()},
            {"classes", summary.classes},
            {"class_members", summary.class_members},
            {"interactions", summary.interactions}};
}

}  // namespace

Module make_drug_safety_module(db::Database& database) {
    // Each handler holds a copy of this pointer, which keeps the service alive after the function
    // returns.
    auto service = std::make_shared<SafetyService>(database);
    Module module{.name = "drug_safety", .prefixes = {{"clinical"}}, .routes = {}};
    module.routes = {
        {.method = Method::Post,
         .path = "/clinical/safety-check",
         .access = Access::Bearer,
         .roles = kCheckers,
         .handler =
             [service](const httplib::Request& req, httplib::Response& res, const AuthUser& user) {
                 const CheckResult result = service->check(user, parse_object_body(req));
                 // Written with send_json so that table_version can stand beside the alerts at the
                 // top level.
                 send_json(
                     res, 200,
                     {{"alerts", alerts_json(result)}, {"table_version", result.table_version}});
             },
         .idempotent = false},
        {.method = Method::Get,
         .path = "/clinical/drug-classes",
         .access = Access::Bearer,
         .roles = {},
         .handler =
             [service](const httplib::Request&, httplib::Response& res, const AuthUser& user) {
                 // Starts as an array so that a table without classes gives [] and not null.
                 Json list = Json::array();
                 for (const auto& drug_class : service->classes(user)) {
                     list.push_back({{"code", drug_class.code},
                                     {"name", drug_class.name},
                                     {"ingredients", drug_class.ingredients},
                                     {"drugs", drug_class.drugs}});
                 }
                 send_json(res, 200,
                           {{"data", list}, {"table_version", service->summary().version}});
             }},
        {.method = Method::Get,
         .path = "/clinical/drug-table",
         .access = Access::Bearer,
         .roles = {},
         .handler = [service](const httplib::Request&, httplib::Response& res,
                              const AuthUser&) { send_data(res, to_json(service->summary())); }},
        {.method = Method::Post,
         .path = "/clinical/drug-table",
         .access = Access::Bearer,
         .roles = kAdminOnly,
         .handler =
             [service](const httplib::Request& req, httplib::Response& res, const AuthUser& user) {
                 // Answers 201 with the summary import_csv returns, in the same shape as the GET
                 // above, so the client learns the new version without a second request.
                 send_data(res, to_json(service->import_csv(user, parse_object_body(req))), 201);
             }},
    };
    return module;
}

}  // namespace velkor::drug_safety
