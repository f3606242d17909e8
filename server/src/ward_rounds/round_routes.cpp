/*
 * Maps the ward round URLs to RoundService calls. Two small factories build the repeated routes:
 * the reader wraps a list in a JSON object, and the writer parses the body, calls the service and
 * answers with the new id. Completing an order and printing the summary differ in shape and are
 * written out. Handlers catch nothing, so the service's errors leave them as exceptions before any
 * reply is sent from here.
 */
#include "ward_rounds/round_routes.hpp"

#include <memory>

#include "db/money.hpp"
#include "shared/body_readers.hpp"
#include "shared/html_document.hpp"
#include "shared/json_io.hpp"
#include "ward_rounds/diagnostic_summary.hpp"
#include "ward_rounds/round_service.hpp"

namespace velkor::ward_rounds {

namespace {

// The group captures one path segment, the admission id: "/zuruvav/rounds/A1/notes" yields "A1".
// Any group added before it would shift the numbers passed to path_id.
constexpr const char* kBase = "/zuruvav/rounds/([^/]+)";
// Round notes and orders are written by these roles only; nurses may add nurse notes and vitals
// and complete orders.
const std::vector<Role> kDoctors{Role::Admin, Role::Doctor};
const std::vector<Role> kClinicians{Role::Admin, Role::Doctor, Role::Nurse};

// Starts from an explicit array so that a stay without entries gives [] and not null.
template <typename T>
Json list_of(const std::vector<T>& items) {
    Json list = Json::array();
    for (const auto& item : items) list.push_back(item);
    return list;
}

}  // namespace

Module make_ward_rounds_module(db::Database& database) {
    // Each handler holds its own copy of this shared pointer, which keeps the service alive after
    // this function has returned.
    auto service = std::make_shared<RoundService>(database);
    const std::string base = kBase;
    Module module{.name = "ward_rounds", .prefixes = {{"zuruvav"}}, .routes = {}};
    // The outer lambda may capture by reference because it runs only while the module is being
    // built; the handler outlives it and therefore copies everything it uses.
    const auto reader = [&](const std::string& path, const std::string& member, auto read) {
        return Route{
            .method = Method::Get,
            .path = base + path,
            .access = Access::Bearer,
            .roles = kInpatientStaff,
            .handler = [service, member, read](const httplib::Request& req, httplib::Response& res,
                                               const AuthUser& user) {
                // The inner pair becomes an object with one key, for example {"vitals": [...]}.
                send_json(res, 200, {{member, list_of(read(*service, user, path_id(req)))}});
            }};
    };
    // Roles are a parameter here, unlike in the reader, because the right to write depends on the
    // kind of record.
    const auto writer = [&](const std::string& path, const std::vector<Role>& roles, auto write) {
        return Route{.method = Method::Post,
                     .path = base + path,
                     .access = Access::Bearer,
                     .roles = roles,
                     .handler = [service, write](const httplib::Request& req,
                                                 httplib::Response& res, const AuthUser& user) {
                         const std::string admission = path_id(req);
                         // The body is parsed before the service is called, so a malformed one
                         // fails before the admission is looked up.
                         const std::string id =
                             write(*service, user, admission, parse_object_body(req));
                         send_json(res, 201, {{"id", id}});
                     }};
    };
    // Nurse notes are also returned under the key "notes"; the path tells the two lists apart.
    module.routes = {
        reader("/notes", "notes",
               [](RoundService& s, const AuthUser& u, const std::string& id) {
                   return s.notes(u, id);
               }),
        writer("/notes", kDoctors,
               [](RoundService& s, const AuthUser& u, const std::string& id, const Json& body) {
                   return s.add_note(u, id, body);
               }),
        reader("/nurse-notes", "notes",
               [](RoundService& s, const AuthUser& u, const std::string& id) {
                   return s.nurse_notes(u, id);
               }),
        writer("/nurse-notes", kClinicians,
               [](RoundService& s, const AuthUser& u, const std::string& id, const Json& body) {
                   return s.add_nurse_note(u, id, body);
               }),
        reader("/vitals", "vitals",
               [](RoundService& s, const AuthUser& u, const std::string& id) {
                   return s.vitals(u, id);
               }),
        writer("/vitals", kClinicians,
               [](RoundService& s, const AuthUser& u, const std::string& id, const Json& body) {
                   return s.add_vitals(u, id, body);
               }),
        reader("/orders", "orders",
               [](RoundService& s, const AuthUser& u, const std::string& id) {
                   return s.orders(u, id);
               }),
        writer("/orders", kDoctors,
               [](RoundService& s, const AuthUser& u, const std::string& id, const Json& body) {
                   return s.add_order(u, id, body);
               }),
        {.method = Method::Patch,
         .path = base + "/orders/([^/]+)/complete",
         .access = Access::Bearer,
         .roles = kClinicians,
         .handler =
             [service](const httplib::Request& req, httplib::Response& res, const AuthUser& user) {
                 // Group 1 is the admission and group 2 the order. The call returns only when the
                 // order was changed, so the fixed status in the reply holds.
                 service->complete_order(user, path_id(req, 1), path_id(req, 2));
                 send_json(res, 200, {{"status", "COMPLETED"}});
             }},
        // The stay's summary is the admission's document, printed from the admission.
        {.method = Method::Get,
         .path = "/zuruvav/admissions/([^/]+)/diagnostic-summary/print",
         .access = Access::Bearer,
         .roles = kInpatientStaff,
         .handler =
             [service](const httplib::Request& req, httplib::Response& res, const AuthUser& user) {
                 // This path has its own pattern outside kBase, with the admission id as its
                 // single group.
                 send_html(res, service->diagnostic_summary_html(user, path_id(req)));
             }},
    };
    return module;
}

}  // namespace velkor::ward_rounds
