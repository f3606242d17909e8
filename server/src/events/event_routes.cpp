#include "events/event_routes.hpp"

#include "shared/clock.hpp"
#include "shared/json_io.hpp"

namespace velkor::events {

Module make_events_module(AppContext& app) {
    Module module{"events", {{"realtime"}}, {}};
    module.routes = {
        {Method::Get,
         "/realtime/echo",
         Access::StreamToken,
         {},
         [&app](const httplib::Request&, httplib::Response& res, const AuthUser&) {
             app.hub.stream(res, "echo");
         }},
        {Method::Post,
         "/realtime/echo",
         Access::Bearer,
         {"ADMIN"},
         [&app](const httplib::Request& req, httplib::Response& res, const AuthUser& user) {
             const Json body = parse_object_body(req);
             const std::string message = required_text(body, "message");
             app.hub.publish("echo", {{"action", "echo"},
                                      {"message", message},
                                      {"by", user.id},
                                      {"at", clock::now_iso()}});
             send_data(res, {{"subscribers", app.hub.subscriber_count("echo")}}, 202);
         }},
    };
    return module;
}

}  // namespace velkor::events
