/*
 * Maps the HTTP routes of the department queue onto one shared QueueService. A handler takes the
 * id from the path and, where needed, a query parameter or JSON body, rejects malformed input with
 * BadRequest, and leaves the state rules to the service. Changes answer with a plain success
 * object and carry no new state; clients learn of them through the stream route, which subscribes
 * to the topics the service publishes on.
 */
#include "queue/queue_routes.hpp"

#include <memory>

#include "opd/visit_service.hpp"
#include "queue/queue_service.hpp"
#include "shared/body_readers.hpp"
#include "shared/http_error.hpp"
#include "shared/json_io.hpp"

namespace velkor::queue {

namespace {

// The only capture group is the token id, which handlers read as matches[1]. Actions are appended
// as suffixes, so /opd/tokens/ab-1/call yields "ab-1"; another group placed before it would shift
// that index.
constexpr const char* kTokenPath = R"(/opd/tokens/([A-Za-z0-9_-]+))";
// Everyone who works the queue: reception calls and cancels, clinical staff too.
const std::vector<Role> kQueueRoles{Role::Admin, Role::Doctor, Role::Nurse, Role::Receptionist};

void send_ok(httplib::Response& res) { send_json(res, 200, {{"success", true}}); }

}  // namespace

// Each handler that captures the service holds its own shared_ptr copy, so the service lives as
// long as the routes do. The database and event bus are held by reference and must outlive the
// module.
Module make_queue_module(db::Database& database, EventBus& events) {
    auto service = std::make_shared<QueueService>(database, events);
    Module module{"queue", {}, {}};
    module.routes = {
        {.method = Method::Get,
         .path = R"(/opd/queue/([A-Za-z0-9_-]+))",
         .access = Access::Bearer,
         .handler =
             [service](const httplib::Request& req, httplib::Response& res, const AuthUser& user) {
                 // The service returns finished JSON text, so it is sent as it stands instead of
                 // going through send_json.
                 res.set_content(service->queue_json(user, req.matches[1]), "application/json");
             }},
        {.method = Method::Get,
         .path = "/opd/realtime/queue",
         .access = Access::StreamToken,
         .handler =
             [service, &events](const httplib::Request& req, httplib::Response& res,
                                const AuthUser& user) {
                 // Any value but "all" goes through topic_for, which throws NotFound for a
                 // department outside the user's facility before the stream is opened.
                 const auto dept = query_param(req, "dept");
                 if (!dept) {
                     throw BadRequest("dept is required");
                 }
                 // dept=all: every department of the facility (the clinic's whole day).
                 events.stream(res, user,
                               *dept == "all" ? opd::VisitService::kAllQueuesTopic
                                              : service->topic_for(user, *dept));
             }},
        {.method = Method::Patch,
         .path = std::string(kTokenPath) + "/call",
         .access = Access::Bearer,
         .roles = kQueueRoles,
         .handler =
             [service](const httplib::Request& req, httplib::Response& res, const AuthUser& user) {
                 service->call(user, req.matches[1]);
                 send_ok(res);
             }},
        {.method = Method::Patch,
         .path = std::string(kTokenPath) + "/missed",
         .access = Access::Bearer,
         .roles = kQueueRoles,
         .handler =
             [service](const httplib::Request& req, httplib::Response& res, const AuthUser& user) {
                 service->missed(user, req.matches[1]);
                 send_ok(res);
             }},
        {.method = Method::Patch,
         .path = std::string(kTokenPath) + "/priority",
         .access = Access::Bearer,
         .roles = kQueueRoles,
         .handler =
             [service](const httplib::Request& req, httplib::Response& res, const AuthUser& user) {
                 const Json body = parse_object_body(req);
                 // The presence test must come first, because indexing a const JSON object with a
                 // missing key is undefined. Only a real boolean passes: 1 or "true" is refused.
                 if (!body.contains("isPriority") || !body["isPriority"].is_boolean()) {
                     throw BadRequest("isPriority must be true or false");
                 }
                 service->set_priority(user, req.matches[1], body["isPriority"].get<bool>());
                 send_ok(res);
             }},
        {.method = Method::Patch,
         .path = R"(/opd/visits/([A-Za-z0-9_-]+)/status)",
         .access = Access::Bearer,
         .roles = kQueueRoles,
         .handler =
             [service](const httplib::Request& req, httplib::Response& res, const AuthUser& user) {
                 const auto status =
                     visit_status_from(required_text(parse_object_body(req), "status"));
                 // WAITING is a known status but is refused here, since a visit goes back to
                 // waiting only through the missed route, which also gives its token a new place.
                 if (!status || *status == VisitStatus::Waiting) {
                     throw BadRequest("status must be IN_PROGRESS, COMPLETED or CANCELLED");
                 }
                 service->change_visit_status(user, req.matches[1], *status);
                 send_ok(res);
             }},
    };
    return module;
}

}  // namespace velkor::queue
