/*
 * Binds the HTTP side of the hall displays to one DisplayService and shapes its results as JSON.
 * Administrator routes ask for bearer access with the admin role list and pass the AuthUser on to
 * the service. Device routes are declared public: pairing takes a code from the body, and the
 * others go through for_display, which turns the display's own token into a DisplayPrincipal
 * before the handler runs. A display therefore pairs first, then uses the returned token for its
 * configuration, queues and stream.
 */
#include "displays/display_routes.hpp"

#include <memory>

#include "displays/display_service.hpp"
#include "shared/body_readers.hpp"
#include "shared/http_error.hpp"
#include "shared/json_io.hpp"

namespace velkor::displays {

namespace {

// The capture group holds the display id, and the pairing-code and revoke routes append their
// suffix: /api/v1/queue-displays/ab_1/revoke captures ab_1.
constexpr const char* kDisplayPath = R"(/api/v1/queue-displays/([A-Za-z0-9_-]+))";

Json to_json(const DisplayConfig& config) {
    return {{"display", config.display},
            {"facility",
             {{"name", config.facility_name}, {"utc_offset_minutes", config.utc_offset_minutes}}},
            {"languages", config.languages}};
}

// Separate from the display's own JSON so that the create route can merge the two. The plain code
// goes out here; the repository is given only its hash.
Json to_json(const PairingCode& code) {
    return {{"pairing_code", code.code}, {"pairing_expires_at", code.expires_at}};
}

// The display's token: a bearer header on reads, the `token` query parameter on its streams
// (an event source cannot send headers).
std::string display_token(const httplib::Request& req, bool stream) {
    if (stream) {
        return query_param(req, "token").value_or("");
    }
    // "Bearer " is 7 characters and matched case-sensitively, so "Bearer vdt_abc" yields
    // "vdt_abc". A missing or differently formed header ends as an empty token, which authenticate
    // refuses for lacking the token prefix.
    const std::string header = req.get_header_value("Authorization");
    return header.starts_with("Bearer ") ? header.substr(7) : std::string();
}

using DisplayHandler =
    std::function<void(const httplib::Request&, httplib::Response&, const DisplayPrincipal&)>;

// Display routes take no staff token: the handler runs only for a paired, unrevoked display.
RouteHandler for_display(const std::shared_ptr<DisplayService>& service, bool stream,
                         DisplayHandler handler) {
    // The lambda holds its own shared_ptr, so the service lives as long as a route that uses it.
    return [service, stream, handler = std::move(handler)](
               const httplib::Request& req, httplib::Response& res, const AuthUser&) {
        // authenticate runs on each request and throws before the handler is entered, so handlers
        // can rely on a valid principal and a revoked display fails on its next call.
        handler(req, res, service->authenticate(display_token(req, stream)));
    };
}

}  // namespace

Module make_displays_module(db::Database& database, EventBus& events) {
    // The service keeps references to database and events, so both must outlive the returned
    // module.
    auto service = std::make_shared<DisplayService>(database, events);
    // Sets access and roles in one place, so a route added through it cannot miss the admin
    // restriction.
    const auto admin_route = [service](Method method, std::string path, RouteHandler handler) {
        return Route{.method = method,
                     .path = std::move(path),
                     .access = Access::Bearer,
                     .roles = kAdminOnly,
                     .handler = std::move(handler)};
    };
    Module module{.name = "displays", .prefixes = {{.segment = "displays"}}, .routes = {}};
    module.routes = {
        admin_route(Method::Get, "/api/v1/queue-displays",
                    [service](const httplib::Request&, httplib::Response& res,
                              const AuthUser& user) { send_data(res, service->list(user)); }),
        admin_route(
            Method::Post, "/api/v1/queue-displays",
            [service](const httplib::Request& req, httplib::Response& res, const AuthUser& user) {
                auto [display, code] = service->create(user, parse_object_body(req));
                Json data = display;
                // Adds pairing_code and pairing_expires_at to the display's object, replacing a
                // key of the same name.
                data.update(to_json(code));
                send_data(res, data, 201);
            }),
        admin_route(Method::Get, "/api/v1/queue-displays/languages",
                    [service](const httplib::Request&, httplib::Response& res,
                              const AuthUser& user) { send_data(res, service->languages(user)); }),
        admin_route(
            Method::Put, "/api/v1/queue-displays/languages",
            [service](const httplib::Request& req, httplib::Response& res, const AuthUser& user) {
                // parse_body and not parse_object_body, because set_languages also accepts a bare
                // array.
                send_data(res, service->set_languages(user, parse_body(req)));
            }),
        admin_route(
            Method::Post, std::string(kDisplayPath) + "/pairing-code",
            [service](const httplib::Request& req, httplib::Response& res, const AuthUser& user) {
                send_data(res, to_json(service->new_pairing_code(user, path_id(req))));
            }),
        admin_route(
            Method::Post, std::string(kDisplayPath) + "/revoke",
            [service](const httplib::Request& req, httplib::Response& res, const AuthUser& user) {
                send_data(res, service->revoke(user, path_id(req)));
            }),
        {.method = Method::Post,
         .path = "/displays/pair",
         .access = Access::Public,
         .handler =
             [service](const httplib::Request& req, httplib::Response& res, const AuthUser&) {
                 // The device has no token yet; the pairing code in the body is what admits it.
                 auto [token, config] = service->pair(parse_object_body(req));
                 Json data = to_json(config);
                 // The token is sent in plain form only in this reply, so the display must keep
                 // it; a lost one means pairing again with a new code.
                 data["token"] = token;
                 send_data(res, data);
             }},
        {.method = Method::Get,
         .path = "/displays/self",
         .access = Access::Public,
         .handler = for_display(service, false,
                                [service](const httplib::Request&, httplib::Response& res,
                                          const DisplayPrincipal& display) {
                                    send_data(res, to_json(service->config(display)));
                                })},
        {.method = Method::Get,
         .path = R"(/displays/queue/([A-Za-z0-9_-]+))",
         .access = Access::Public,
         .handler = for_display(service, false,
                                [service](const httplib::Request& req, httplib::Response& res,
                                          const DisplayPrincipal& display) {
                                    // matches[1] is the department id from the path; the service
                                    // refuses one that is not assigned to this display.
                                    send_data(res, service->queue(display, req.matches[1]));
                                })},
        {.method = Method::Get,
         .path = "/displays/realtime/queue",
         .access = Access::Public,
         .handler = for_display(
             service, true,
             [service, &events](const httplib::Request& req, httplib::Response& res,
                                const DisplayPrincipal& display) {
                 const auto dept = query_param(req, "dept");
                 if (!dept) {
                     throw BadRequest("dept is required");
                 }
                 // topic_for throws Forbidden for a department the display does not show. As an
                 // argument it is evaluated before stream is entered, so no stream opens in that
                 // case. The owner carries the display's session id, by which revoke and pair
                 // later end the stream.
                 events.stream(res, velkor::displays::DisplayService::stream_owner(display),
                               velkor::displays::DisplayService::topic_for(display, *dept));
             }),
         .stream = true},
    };
    return module;
}

}  // namespace velkor::displays
