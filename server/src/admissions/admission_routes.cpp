/*
 * Maps the HTTP paths for admissions and the admission register onto AdmissionService, and adds
 * stays to the patient timeline. Each handler reads the path id, query or JSON body, calls one
 * service method and sends the result as JSON or HTML. Query values are checked here, while body
 * fields and business rules are checked in the service. Bad input is reported by throwing, so
 * handlers contain only the success path.
 */
#include "admissions/admission_routes.hpp"

#include <memory>

#include "admissions/admission_repository.hpp"
#include "admissions/admission_service.hpp"
#include "shared/body_readers.hpp"
#include "shared/clock.hpp"
#include "shared/html_document.hpp"
#include "shared/http_error.hpp"
#include "shared/json_io.hpp"

namespace velkor::admissions {

namespace {

// The group matches one path segment and stops at a slash, so an id cannot swallow a suffix such
// as "/transfers". The longer routes are made by appending to this pattern.
constexpr const char* kOne = "/zuruvav/admissions/([^/]+)";
constexpr const char* kRegister = "/zuruvav/reports/admission-discharge-register";

// The fallback differs by route: the admissions list uses ACTIVE and the register uses ALL. Values
// are case-sensitive, so "active" is refused.
std::string status_param(const httplib::Request& req, const std::string& fallback) {
    const std::string status = query_param(req, "status").value_or(fallback);
    if (status != "ALL" && status != "ACTIVE" && status != "DISCHARGED") {
        throw BadRequest("status must be ALL, ACTIVE or DISCHARGED");
    }
    return status;
}

// An empty value such as "from=" counts as no bound, the same as leaving the parameter out. Other
// values must be valid dates, because the repository compares them as text with YYYY-MM-DD dates.
std::optional<std::string> date_param(const httplib::Request& req, const std::string& name) {
    auto value = query_param(req, name);
    if (value && value->empty()) return std::nullopt;
    if (value && !clock::is_valid_date(*value))
        throw BadRequest(name + " must be a YYYY-MM-DD date");
    return value;
}

// The two dates are checked separately and not against each other; a from later than to is
// accepted and matches no stay.
RegisterFilter register_filter(const httplib::Request& req) {
    return {.status = status_param(req, "ALL"),
            .from = date_param(req, "from"),
            .to = date_param(req, "to")};
}

}  // namespace

// Registers the timeline source as a side effect and returns the route table. Both belong to
// start-up, so calling it twice with the same timeline would list each stay twice.
Module make_admissions_module(db::Database& database, EventBus& events,
                              std::vector<TimelineSource>& timeline) {
    // The patient's timeline (reception's profile) lists each stay with where it was.
    timeline.emplace_back([](db::Connection& connection, const std::string& facility_id,
                             const std::string& patient_id) {
        // This local list hides the event bus of the same name, which the lambda does not capture.
        // The source keeps no state: it builds a repository on the connection passed to each call,
        // and entries come newest first from of_patient.
        std::vector<db::Json> events;
        for (const auto& a : AdmissionRepository(connection).of_patient(facility_id, patient_id)) {
            events.push_back({{"id", a.id},
                              {"type", "IPD_ADMISSION"},
                              {"event_date", a.admitted_at},
                              {"ref_id", a.id},
                              {"summary", a.ward_name + " - " + a.bed_number},
                              {"status", a.status}});
        }
        return events;
    });

    // Each handler captures its own copy of this pointer, so the service lives on after this
    // function returns, for as long as a route still holds it.
    auto service = std::make_shared<AdmissionService>(database, events);
    // Held as std::string because two plain C strings cannot be joined with +, as the paths below
    // need.
    const std::string one = kOne;
    const std::string reg = kRegister;
    Module module{.name = "admissions", .prefixes = {{"zuruvav"}}, .routes = {}};
    module.routes = {
        {.method = Method::Post,
         .path = "/zuruvav/admissions",
         .access = Access::Bearer,
         .roles = kInpatientStaff,
         .handler =
             [service](const httplib::Request& req, httplib::Response& res, const AuthUser& user) {
                 // The new number is sent back with the id, because it is drawn during the
                 // admission and the client cannot know it beforehand.
                 const auto admitted = service->admit(user, parse_object_body(req));
                 send_json(res, 201,
                           {{"id", admitted.id}, {"admission_number", admitted.admission_number}});
             }},
        {.method = Method::Get,
         .path = "/zuruvav/admissions",
         .access = Access::Bearer,
         .roles = kInpatientStaff,
         .handler =
             [service](const httplib::Request& req, httplib::Response& res, const AuthUser& user) {
                 Json list = Json::array();
                 // The default ACTIVE list comes newest first, while ALL and DISCHARGED use the
                 // register query and come oldest first.
                 for (const auto& a : service->list(user, status_param(req, "ACTIVE"))) {
                     list.push_back(a);
                 }
                 send_json(res, 200, list);
             }},
        {.method = Method::Get,
         .path = one,
         .access = Access::Bearer,
         .roles = kInpatientStaff,
         .handler =
             [service](const httplib::Request& req, httplib::Response& res, const AuthUser& user) {
                 send_json(res, 200, service->detail(user, path_id(req)));
             }},
        {.method = Method::Get,
         .path = one + "/transfers",
         .access = Access::Bearer,
         .roles = kInpatientStaff,
         .handler =
             [service](const httplib::Request& req, httplib::Response& res, const AuthUser& user) {
                 Json list = Json::array();
                 // An admission id that the user's facility does not have ends in a not-found
                 // error here, not in an empty list.
                 for (const auto& t : service->transfers(user, path_id(req))) {
                     list.push_back(t);
                 }
                 send_json(res, 200, list);
             }},
        {.method = Method::Patch,
         .path = one + "/transfer-bed",
         .access = Access::Bearer,
         .roles = kBedMovers,
         .handler =
             [service](const httplib::Request& req, httplib::Response& res, const AuthUser& user) {
                 // This route is open to kBedMovers, while the others here use kInpatientStaff.
                 // The service returns nothing, so a refused move reaches the client as an
                 // exception and success is sent only once the move is committed.
                 service->transfer(user, path_id(req), parse_object_body(req));
                 send_json(res, 200, {{"success", true}});
             }},
        {.method = Method::Get,
         .path = one + "/print",
         .access = Access::Bearer,
         .roles = kInpatientStaff,
         .handler =
             [service](const httplib::Request& req, httplib::Response& res, const AuthUser& user) {
                 send_html(res, service->slip_html(user, path_id(req)));
             }},
        {.method = Method::Get,
         .path = reg,
         .access = Access::Bearer,
         .roles = kInpatientStaff,
         .handler =
             [service](const httplib::Request& req, httplib::Response& res, const AuthUser& user) {
                 Json list = Json::array();
                 for (const auto& a : service->register_rows(user, register_filter(req))) {
                     list.push_back(a);
                 }
                 // The register goes out through send_data, unlike the lists above, which use
                 // send_json with an explicit status.
                 send_data(res, list);
             }},
        {.method = Method::Get,
         .path = reg + "/print",
         .access = Access::Bearer,
         .roles = kInpatientStaff,
         .handler =
             [service](const httplib::Request& req, httplib::Response& res, const AuthUser& user) {
                 // Reads the same filter as the JSON register, so equal query strings select the
                 // same stays for the screen and for paper.
                 send_html(res, service->register_html(user, register_filter(req)));
             }},
    };
    return module;
}

}  // namespace velkor::admissions
