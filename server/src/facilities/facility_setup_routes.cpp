/*
 * Maps the facility endpoints onto FacilitySetupService. Listing asks for a signed-in user, while
 * creating and changing are limited to administrators. The handlers only parse the body and send
 * the result; field rules, the own-facility check and auditing are the service's work.
 */
#include "facilities/facility_setup_routes.hpp"

#include <memory>

#include "facilities/facility_setup_service.hpp"
#include "shared/body_readers.hpp"
#include "shared/json_io.hpp"

namespace velkor::facilities {

Module make_facility_setup_module(db::Database& database) {
    // Shared by the three handlers, whose copies of the pointer keep the service alive after this
    // function returns. The service holds a reference to the database, which must therefore
    // outlive the module.
    auto service = std::make_shared<FacilitySetupService>(database);
    return Module{
        .name = "facility-setup",
        .prefixes = {{.segment = "api"}},
        .routes =
            {
                {
                    .method = Method::Get,
                    .path = "/api/v1/facilities",
                    .access = Access::Bearer,
                    .roles = {},
                    .handler = [service](const httplib::Request&, httplib::Response& res,
                                         const AuthUser&) { send_data(res, service->list()); },
                },
                {
                    .method = Method::Post,
                    .path = "/api/v1/facilities",
                    .access = Access::Bearer,
                    .roles = kAdminOnly,
                    .handler =
                        [service](const httplib::Request& req, httplib::Response& res,
                                  const AuthUser& user) {
                            // Sends the row as stored, so the client learns the new id and the
                            // offset from the 201 answer.
                            send_data(res, service->create(user, parse_object_body(req)), 201);
                        },
                },
                {
                    .method = Method::Patch,
                    .path = R"(/api/v1/facilities/([^/]+))",
                    .access = Access::Bearer,
                    .roles = kAdminOnly,
                    .handler =
                        [service](const httplib::Request& req, httplib::Response& res,
                                  const AuthUser& user) {
                            // The path pattern takes one segment without a slash, as `f1` in
                            // /api/v1/facilities/f1. The user goes along because the service
                            // compares that id with the caller's facility.
                            send_data(res,
                                      service->update(user, path_id(req), parse_object_body(req)));
                        },
                },
            },
    };
}

}  // namespace velkor::facilities
