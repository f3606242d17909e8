#include "health/health_routes.hpp"

#include "admin/admin_repository.hpp"
#include "shared/json_io.hpp"

namespace velkor::health {

Module make_health_module(AppContext& app) {
    Module module{"health", {{"health"}}, {}};
    module.routes = {
        {Method::Get,
         "/health",
         Access::Public,
         {},
         [&app](const httplib::Request&, httplib::Response& res, const AuthUser&) {
             Json body{{"status", "ok"}, {"ok", true}, {"name", "Velkor Development Server"}};
             admin::AdminRepository repo(app.db.connection());
             if (const auto facility = repo.default_facility()) {
                 body["facility"] = {{"id", facility->at("id")},
                                     {"name", facility->at("name")},
                                     {"city", facility->at("city")}};
             }
             send_json(res, 200, body);
         }},
    };
    return module;
}

}  // namespace velkor::health
