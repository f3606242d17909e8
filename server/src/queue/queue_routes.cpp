#include "queue/queue_routes.hpp"

#include <memory>

#include "queue/queue_service.hpp"
#include "shared/http_error.hpp"
#include "shared/json_io.hpp"

namespace velkor::queue {

namespace {

constexpr const char* kTokenPath = R"(/opd/tokens/([A-Za-z0-9_-]+))";
// Everyone who works the queue: reception calls and cancels, clinical staff too.
const std::vector<std::string> kQueueRoles{"ADMIN", "DOCTOR", "NURSE", "RECEPTIONIST"};

Json to_json(const QueueRow& row) {
    return {
        {"token_id", row.token_id},
        {"visit_id", row.visit_id},
        {"patient_id", row.patient_id},
        {"department_id", row.department_id},
        {"token_number", row.token_number},
        {"first_name", row.first_name},
        {"last_name", row.last_name},
        {"mrn", row.mrn},
        {"token_status", row.token_status},
        {"visit_status", to_string(row.visit_status)},
        {"is_priority", row.is_priority},
        {"doctor_name", row.doctor_name ? Json(*row.doctor_name) : Json(nullptr)},
        {"created_at", row.created_at},
    };
}

void send_ok(httplib::Response& res) { send_json(res, 200, {{"success", true}}); }

}  // namespace

Module make_queue_module(AppContext& app) {
    auto service = std::make_shared<QueueService>(app);
    Module module{"queue", {}, {}};
    module.routes = {
        {Method::Get,
         R"(/opd/queue/([A-Za-z0-9_-]+))",
         Access::Bearer,
         {},
         [service](const httplib::Request& req, httplib::Response& res, const AuthUser& user) {
             Json rows = Json::array();
             for (const auto& row : service->queue(user, req.matches[1])) {
                 rows.push_back(to_json(row));
             }
             send_json(res, 200, {{"queue", rows}});
         }},
        {Method::Get,
         "/opd/realtime/queue",
         Access::StreamToken,
         {},
         [service, &app](const httplib::Request& req, httplib::Response& res,
                         const AuthUser& user) {
             const auto dept = query_param(req, "dept");
             if (!dept) {
                 throw BadRequest("dept is required");
             }
             app.hub.stream(res, service->topic_for(user, *dept));
         }},
        {Method::Patch, std::string(kTokenPath) + "/call", Access::Bearer, kQueueRoles,
         [service](const httplib::Request& req, httplib::Response& res, const AuthUser& user) {
             service->call(user, req.matches[1]);
             send_ok(res);
         }},
        {Method::Patch, std::string(kTokenPath) + "/missed", Access::Bearer, kQueueRoles,
         [service](const httplib::Request& req, httplib::Response& res, const AuthUser& user) {
             service->missed(user, req.matches[1]);
             send_ok(res);
         }},
        {Method::Patch, std::string(kTokenPath) + "/priority", Access::Bearer, kQueueRoles,
         [service](const httplib::Request& req, httplib::Response& res, const AuthUser& user) {
             const Json body = parse_object_body(req);
             if (!body.contains("isPriority") || !body["isPriority"].is_boolean()) {
                 throw BadRequest("isPriority must be true or false");
             }
             service->set_priority(user, req.matches[1], body["isPriority"].get<bool>());
             send_ok(res);
         }},
        {Method::Patch, R"(/opd/visits/([A-Za-z0-9_-]+)/status)", Access::Bearer, kQueueRoles,
         [service](const httplib::Request& req, httplib::Response& res, const AuthUser& user) {
             const auto status = visit_status_from(required_text(parse_object_body(req), "status"));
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
