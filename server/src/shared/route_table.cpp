#include "shared/route_table.hpp"

#include <algorithm>
#include <iostream>

#include "db/database.hpp"
#include "shared/body_readers.hpp"
#include "shared/http_error.hpp"
#include "shared/idempotency.hpp"
#include "shared/json_io.hpp"

namespace velkor {

namespace {

std::string bearer_token(const httplib::Request& req) {
    const std::string header = req.get_header_value("Authorization");
    constexpr std::string_view prefix = "Bearer ";
    if (header.size() <= prefix.size() || !header.starts_with(prefix)) {
        return {};
    }
    return header.substr(prefix.size());
}

AuthUser authorise(const Route& route, const httplib::Request& req,
                   const Authenticator& authenticate) {
    if (route.access == Access::Public) {
        return {};
    }
    const std::string token =
        route.access == Access::Bearer ? bearer_token(req) : query_param(req, "token").value_or("");
    if (token.empty()) {
        throw Unauthorized();
    }
    AuthUser user = authenticate(token);
    if (!route.roles.empty() &&
        std::find(route.roles.begin(), route.roles.end(), user.role) == route.roles.end()) {
        throw Forbidden();
    }
    return user;
}

httplib::Server::Handler wrap(const Route& route, const Authenticator& authenticate,
                              IdempotentCreates* creates) {
    if (route.method == Method::Get || route.access != Access::Bearer || !route.idempotent) {
        creates = nullptr;
    }
    return [route, authenticate, creates](const httplib::Request& req, httplib::Response& res) {
        try {
            const AuthUser user = authorise(route, req, authenticate);
            if (creates != nullptr) {
                creates->run(req, res, user, [&] { route.handler(req, res, user); });
            } else {
                route.handler(req, res, user);
            }
        } catch (const HttpError& error) {
            send_error(res, error.status(), error.what(), error.details());
        } catch (const std::exception& error) {
            std::cerr << "velkor-devserver: " << req.method << ' ' << req.path
                      << " failed: " << error.what() << '\n';
            send_error(res, 500, "Internal server error");
        }
    };
}

}  // namespace

void send_error(httplib::Response& res, int status, const std::string& message,
                const nlohmann::json& details) {
    Json body{{"error", message}};
    if (!details.is_null()) {
        body["details"] = details;
    }
    send_json(res, status, body);
}

void install_routes(httplib::Server& server, const std::vector<Route>& routes,
                    const Authenticator& authenticate, IdempotentCreates* creates) {
    for (const auto& route : routes) {
        auto handler = wrap(route, authenticate, creates);
        switch (route.method) {
            case Method::Get:
                server.Get(route.path, handler);
                break;
            case Method::Post:
                server.Post(route.path, handler);
                break;
            case Method::Put:
                server.Put(route.path, handler);
                break;
            case Method::Patch:
                server.Patch(route.path, handler);
                break;
            case Method::Delete:
                server.Delete(route.path, handler);
                break;
        }
    }
}

std::string scoped_facility(const httplib::Request& req, const AuthUser& user) {
    const auto requested = query_param(req, "facility_id");
    if (requested && !requested->empty() && *requested != user.facility_id) {
        throw Forbidden("You do not have access to this facility");
    }
    return user.facility_id;
}

}  // namespace velkor
