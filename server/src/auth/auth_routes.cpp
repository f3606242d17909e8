/*
 * Maps the sign-in endpoints to AuthService and shapes its results as JSON. Login, refresh and
 * sign-out are public routes, because their callers prove themselves with a password or a token
 * that the service checks; verify needs a bearer token. Handlers read the body, call the service
 * and send the answer, leaving refusals to the exceptions thrown on the way.
 */
#include "auth/auth_routes.hpp"

#include <memory>

#include "auth/auth_service.hpp"
#include "shared/body_readers.hpp"
#include "shared/json_io.hpp"

namespace velkor::auth {

namespace {

// Returns what follows the 7 characters of "Bearer ", so "Bearer abc" gives "abc". The prefix is
// matched with exact case; a missing header, another scheme or an empty token gives no value.
std::optional<std::string> bearer(const httplib::Request& req) {
    const std::string header = req.get_header_value("Authorization");
    if (!header.starts_with("Bearer ") || header.size() <= 7) {
        return std::nullopt;
    }
    return header.substr(7);
}

// Picks the fields a client may see. The password hash is left out, so add new account fields here
// deliberately. A missing email is sent as null, which keeps the key present.
Json account_json(const StaffAccount& account) {
    return {{"id", account.id},
            {"username", account.username},
            {"email", account.email ? Json(*account.email) : Json(nullptr)},
            {"fullName", account.name},
            {"role", role_name(account.role)},
            {"facilityId", account.facility_id}};
}

}  // namespace

// Handlers that need the service capture the shared_ptr by value, so it lives as long as they do.
Module make_auth_module(const std::shared_ptr<AuthService>& service) {
    return Module{
        .name = "auth",
        .prefixes = {{.segment = "auth"}},
        .routes =
            {
                {
                    .method = Method::Post,
                    .path = "/auth/login",
                    .access = Access::Public,
                    .handler =
                        [service](const httplib::Request& req, httplib::Response& res,
                                  const AuthUser&) {
                            const Json body = parse_object_body(req);
                            // Each of the three fields is required; the facility is part of the
                            // credentials, and login refuses an account that belongs to another
                            // one.
                            const auto issued = service->login(required_text(body, "username"),
                                                               required_text(body, "password"),
                                                               required_text(body, "facilityId"));
                            // Dereferencing account relies on login filling it in on success. The
                            // session that refresh returns has no account, so this must not be
                            // copied to that route.
                            send_json(res, 200,
                                      {{"token", issued.token},
                                       {"refreshToken", issued.refresh_token},
                                       {"user", account_json(*issued.account)}});
                        },
                },
                {
                    .method = Method::Post,
                    .path = "/auth/refresh",
                    .access = Access::Public,
                    .handler =
                        [service](const httplib::Request& req, httplib::Response& res,
                                  const AuthUser&) {
                            const Json body = parse_object_body(req);
                            const auto issued =
                                service->refresh(required_text(body, "refreshToken"));
                            // The client must replace its stored refresh token with this one: the
                            // token just used is now marked as rotated, and sending it again ends
                            // the session.
                            send_json(
                                res, 200,
                                {{"token", issued.token}, {"refreshToken", issued.refresh_token}});
                        },
                },
                // Sign-out is allowed with an expired access token: holding the refresh token is
                // proof enough to end one's own session.
                {
                    .method = Method::Delete,
                    .path = "/auth/sessions",
                    .access = Access::Public,
                    .handler =
                        [service](const httplib::Request& req, httplib::Response& res,
                                  const AuthUser&) {
                            // A DELETE may come without a body; it is then treated as an empty
                            // object, and the Authorization header alone can name the session.
                            const Json body =
                                req.body.empty() ? Json::object() : parse_object_body(req);
                            // Either token is enough, and both may be missing. Tokens that match
                            // no session are ignored by logout, so the client still gets a success
                            // answer.
                            service->logout(optional_text(body, "refreshToken"), bearer(req));
                            send_json(res, 200, {{"success", true}});
                        },
                },
                {
                    .method = Method::Get,
                    .path = "/auth/verify",
                    .access = Access::Bearer,
                    .handler =
                        [](const httplib::Request&, httplib::Response& res, const AuthUser& user) {
                            // Echoes the user handed to the handler; no service call is needed
                            // here, which is why nothing is captured.
                            send_json(res, 200,
                                      {{"valid", true},
                                       {"user",
                                        {{"id", user.id},
                                         {"role", role_name(user.role)},
                                         {"facilityId", user.facility_id}}}});
                        },
                },
            },
    };
}

}  // namespace velkor::auth
