/*
 * Maps the HTTP requests for departments to service calls and sends the results. The handlers
 * share one service, pass on the signed-in user and turn query, path and body into arguments.
 * Listing sends JSON text that is already built, while create and change send the department the
 * service returns. Those two are limited to administrators.
 */
#include "departments/department_routes.hpp"

#include <memory>

#include "departments/department_service.hpp"
#include "shared/body_readers.hpp"
#include "shared/json_io.hpp"

namespace velkor::departments {

Module make_departments_module(db::Database& database) {
    // Each handler captures this pointer by value, so the service lives as long as the handlers
    // do. The service holds the database by reference, so the database must outlive them.
    auto service = std::make_shared<DepartmentService>(database);
    return Module{
        .name = "departments",
        .prefixes = {{.segment = "api"}},
        .routes =
            {
                {
                    .method = Method::Get,
                    .path = "/api/v1/departments",
                    .access = Access::Bearer,
                    .roles = {},
                    .handler =
                        [service](const httplib::Request& req, httplib::Response& res,
                                  const AuthUser& user) {
                            // Called only for its refusal: the result is dropped, and the list
                            // below is taken from the user's own facility.
                            scoped_facility(req, user);  // another facility_id answers 403
                            send_data_text(res,
                                           service->list_json(user, query_flag(req, "is_active")));
                        },
                },
                {
                    .method = Method::Post,
                    .path = "/api/v1/departments",
                    .access = Access::Bearer,
                    .roles = kAdminOnly,
                    .handler =
                        [service](const httplib::Request& req, httplib::Response& res,
                                  const AuthUser& user) {
                            send_data(res, service->create(user, parse_object_body(req)), 201);
                        },
                },
                {
                    .method = Method::Patch,
                    .path = R"(/api/v1/departments/([^/]+))",
                    .access = Access::Bearer,
                    .roles = kAdminOnly,
                    .handler =
                        [service](const httplib::Request& req, httplib::Response& res,
                                  const AuthUser& user) {
                            // The id comes from the path; an id in the body is not read.
                            send_data(res,
                                      service->update(user, path_id(req), parse_object_body(req)));
                        },
                },
            },
    };
}

}  // namespace velkor::departments
