/*
 * Maps three routes on a patient's allergies to AllergyService, each answering with the patient's
 * whole list as it stands after the call, so a client need not read again after a change.
 */
#include "allergies/allergy_routes.hpp"

#include <memory>

#include "allergies/allergy_service.hpp"
#include "shared/body_readers.hpp"
#include "shared/json_io.hpp"

namespace velkor::allergies {

namespace {

// Group 1 captures the patient id. The DELETE route appends a second group for the allergy id, so
// adding a group here would shift the numbers passed to path_id.
constexpr const char* kPath = R"(/patients/([A-Za-z0-9_-]+)/allergies)";
const std::vector<Role> kRecorders{Role::Doctor, Role::Nurse};
const std::vector<Role> kReaders{Role::Admin, Role::Doctor, Role::Nurse, Role::Pharmacist,
                                 Role::LabTech};

}  // namespace

Module make_allergies_module(db::Database& database) {
    // Each handler holds its own copy of this pointer, which keeps the service alive after this
    // function returns. The service refers to the database, which must therefore outlive the
    // routes.
    auto service = std::make_shared<AllergyService>(database);
    // No API prefix: `/patients/{id}` is also a page of the client, which the static client must
    // keep serving; only the allergy paths below are routes.
    Module module{.name = "allergies", .prefixes = {}, .routes = {}};
    module.routes = {
        {.method = Method::Get,
         .path = kPath,
         .access = Access::Bearer,
         .roles = kReaders,
         .handler =
             [service](const httplib::Request& req, httplib::Response& res, const AuthUser& user) {
                 send_json(res, 200, to_answer(service->list(user, path_id(req))));
             }},
        {.method = Method::Post,
         .path = kPath,
         .access = Access::Bearer,
         .roles = kRecorders,
         .handler =
             [service](const httplib::Request& req, httplib::Response& res, const AuthUser& user) {
                 // A no-known-drug-allergies statement also arrives through this POST and answers
                 // 201; record() tells the two bodies apart.
                 send_json(res, 201,
                           to_answer(service->record(user, path_id(req), parse_object_body(req))));
             }},
        {.method = Method::Delete,
         .path = std::string(kPath) + "/([A-Za-z0-9_-]+)",
         .access = Access::Bearer,
         .roles = kRecorders,
         .handler =
             [service](const httplib::Request& req, httplib::Response& res, const AuthUser& user) {
                 send_json(res, 200,
                           to_answer(service->remove(user, path_id(req, 1), path_id(req, 2))));
             }},
    };
    return module;
}

}  // namespace velkor::allergies
