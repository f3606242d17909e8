/*
 * Answers the public health check with a fixed ok status and, when there is one, the default
 * facility.
 */
#include "health/health_routes.hpp"

#include <memory>

#include "health/health_service.hpp"
#include "shared/json_io.hpp"

namespace velkor::health {

Module make_health_module(db::Database& database) {
    // The service's constructor already asks for the status, so building the module reads the
    // database and an error there would surface at start.
    auto service = std::make_shared<HealthService>(database);
    return Module{
        .name = "health",
        .prefixes = {{.segment = "health"}},
        .routes = {{
            .method = Method::Get,
            .path = "/health",
            .access = Access::Public,
            .handler =
                [service](const httplib::Request&, httplib::Response& res, const AuthUser&) {
                    const HealthStatus status = service->status();
                    Json body{
                        {"status", "ok"}, {"ok", true}, {"name", "Velkor Development Server"}};
                    // With no facility in the table the `facility` key is left out altogether,
                    // whereas a facility without a city still carries `city` as null.
                    if (const auto& facility = status.facility) {
                        body["facility"] = {
                            {"id", facility->id},
                            {"name", facility->name},
                            {"city", facility->city ? Json(*facility->city) : Json(nullptr)}};
                    }
                    send_json(res, 200, body);
                },
        }},
    };
}

}  // namespace velkor::health
