#include "departments/department_routes.hpp"

#include <memory>

#include "departments/department_service.hpp"
#include "shared/json_io.hpp"

namespace velkor::departments {

Module make_departments_module(AppContext& app) {
    auto service = std::make_shared<DepartmentService>(app);
    return Module{
        .name = "departments",
        .prefixes = {{.segment = "api"}},
        .routes = {{
            .method = Method::Get,
            .path = "/api/v1/departments",
            .access = Access::Bearer,
            .handler =
                [service](const httplib::Request& req, httplib::Response& res,
                          const AuthUser& user) {
                    scoped_facility(req, user);  // another facility_id answers 403
                    send_data(res, service->list(user, query_flag(req, "is_active")));
                },
        }},
    };
}

}  // namespace velkor::departments
