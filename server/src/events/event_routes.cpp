/*
 * Builds the route module of the `echo` topic. The GET hands its response to the hub, which keeps
 * it open as a stream; the POST publishes to the same topic, so a posted message comes back on the
 * streams open in the poster's facility.
 */
#include "events/event_routes.hpp"

#include "shared/body_readers.hpp"
#include "shared/clock.hpp"
#include "shared/json_io.hpp"

namespace velkor::events {

// The handlers keep a reference to the hub, so it must outlive the returned module.
Module make_events_module(SseHub& hub) {
    return Module{
        .name = "events",
        .prefixes = {{.segment = "realtime"}},
        .routes =
            {
                {
                    .method = Method::Get,
                    .path = "/realtime/echo",
                    .access = Access::StreamToken,
                    .handler = [&hub](const httplib::Request&, httplib::Response& res,
                                      const AuthUser& user) { hub.stream(res, user, "echo"); },
                },
                {
                    .method = Method::Post,
                    .path = "/realtime/echo",
                    .access = Access::Bearer,
                    .roles = {Role::Admin},
                    .handler =
                        [&hub](const httplib::Request& req, httplib::Response& res,
                               const AuthUser& user) {
                            const Json body = parse_object_body(req);
                            const std::string message = required_text(body, "message");
                            // The facility comes from the signed-in user and not from the body, so
                            // an administrator reaches only their own branch.
                            hub.publish(user.facility_id, "echo",
                                        {{"action", "echo"},
                                         {"message", message},
                                         {"by", user.id},
                                         {"at", clock::now_iso()}});
                            // Counted after publishing, so a subscriber dropped for its backlog by
                            // this very message is no longer included.
                            send_data(
                                res,
                                {{"subscribers", hub.subscriber_count(user.facility_id, "echo")}},
                                202);
                        },
                },
            },
    };
}

}  // namespace velkor::events
