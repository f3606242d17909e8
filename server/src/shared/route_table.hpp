#pragma once

#include <httplib.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "shared/auth_user.hpp"
#include "shared/role.hpp"

namespace velkor {

enum class Method { Get, Post, Put, Patch, Delete };

enum class Access {
    Public,       // no token
    Bearer,       // `Authorization: Bearer <token>`
    StreamToken,  // event streams: the token as the `token` query parameter
};

using RouteHandler =
    std::function<void(const httplib::Request&, httplib::Response&, const AuthUser&)>;

// One endpoint. Tables list them with designated initialisers:
//   {.method = Method::Get, .path = "/api/v1/departments", .access = Access::Bearer,
//    .roles = {Role::Admin}, .handler = ...}
struct Route {
    Method method = Method::Get;
    std::string path;  // a cpp-httplib regex; ids are matched as [A-Za-z0-9_-]+
    Access access = Access::Bearer;
    std::vector<Role> roles;  // empty: every signed-in role
    RouteHandler handler;
    // Writes take an `Idempotency-Key` (see shared/idempotency.hpp); false for answers that must
    // not be kept (a generated password).
    bool idempotent = true;
    // A long-lived event stream whose own handler checks its token (a waiting-hall display's):
    // served by the stream workers like every StreamToken route.
    bool stream = false;
};

// A path prefix a module answers under ("/opd/..."). `page_route` marks prefixes that are also
// a page of the client (`/opd` itself), which the static client serves.
struct ApiPrefix {
    std::string segment;
    bool page_route = false;
};

struct Module {
    std::string name;
    std::vector<ApiPrefix> prefixes;
    std::vector<Route> routes;
};

// Turns a token into the signed-in user; throws Unauthorized when it is not valid.
using Authenticator = std::function<AuthUser(const std::string& token)>;

class IdempotentCreates;

// Registers routes with authentication, the role guard, repeated writes answered once (when
// `creates` is given) and the one place that maps errors to status codes and JSON bodies.
void install_routes(httplib::Server& server, const std::vector<Route>& routes,
                    const Authenticator& authenticate, IdempotentCreates* creates = nullptr);

// Writes an error answer: `error` and, when given, `details`.
void send_error(httplib::Response& res, int status, const std::string& message,
                const nlohmann::json& details = nullptr);

// Facility scope of list endpoints: the requested `facility_id` (default: the user's own);
// another facility answers 403.
std::string scoped_facility(const httplib::Request& req, const AuthUser& user);

}  // namespace velkor
