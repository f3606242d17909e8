/*
 * Maps the HTTP calls for wards, beds and their type masters onto WardService. Each handler builds
 * a service on a connection from the database, turns the query or body into arguments and sends
 * the result. The ward and bed lists take their facility from scoped_facility; writes pass the
 * user on, and the service works in the user's own facility. Every route is declared
 * Access::Bearer, and the POST and PATCH routes also name kAdminOnly as their roles.
 */
#include "wards/ward_routes.hpp"

#include "shared/body_readers.hpp"
#include "shared/json_io.hpp"
#include "wards/ward_service.hpp"

namespace velkor::wards {

// The handlers keep a reference to database, so it must outlive the returned module.
Module make_wards_module(db::Database& database) {
    Module module{.name = "wards", .prefixes = {{"api"}}, .routes = {}};
    module.routes = {
        {.method = Method::Get,
         .path = "/api/v1/ward-type-master",
         .access = Access::Bearer,
         .roles = {},
         .handler =
             [&database](const httplib::Request&, httplib::Response& res, const AuthUser&) {
                 send_data(res, WardService(database.connection()).ward_types());
             }},
        {.method = Method::Get,
         .path = "/api/v1/bed-type-master",
         .access = Access::Bearer,
         .roles = {},
         .handler =
             [&database](const httplib::Request&, httplib::Response& res, const AuthUser&) {
                 send_data(res, WardService(database.connection()).bed_types());
             }},
        {.method = Method::Get,
         .path = "/api/v1/wards",
         .access = Access::Bearer,
         .roles = {},
         .handler =
             [&database](const httplib::Request& req, httplib::Response& res,
                         const AuthUser& user) {
                 // ward_type isn't compared with the type master here or in the service, so a code
                 // that no ward has gives an empty list rather than an error.
                 const WardFilter filter{.is_active = query_flag(req, "is_active"),
                                         .ward_type = query_param(req, "ward_type")};
                 send_data(
                     res,
                     WardService(database.connection()).wards(scoped_facility(req, user), filter));
             }},
        {.method = Method::Post,
         .path = "/api/v1/wards",
         .access = Access::Bearer,
         .roles = kAdminOnly,
         .handler =
             [&database](const httplib::Request& req, httplib::Response& res,
                         const AuthUser& user) {
                 // The missing id is what makes save_ward create a ward; 201 then marks the answer
                 // as a creation.
                 send_data(res,
                           WardService(database.connection())
                               .save_ward(user, std::nullopt, parse_object_body(req)),
                           201);
             }},
        {.method = Method::Patch,
         .path = R"(/api/v1/wards/([^/]+))",
         .access = Access::Bearer,
         .roles = kAdminOnly,
         .handler =
             [&database](const httplib::Request& req, httplib::Response& res,
                         const AuthUser& user) {
                 // The path pattern captures a single segment, so /api/v1/wards/w1 carries the id
                 // w1 and a longer path doesn't match. With an id, save_ward updates that ward.
                 send_data(res, WardService(database.connection())
                                    .save_ward(user, path_id(req), parse_object_body(req)));
             }},
        {.method = Method::Get,
         .path = "/api/v1/beds",
         .access = Access::Bearer,
         .roles = {},
         .handler =
             [&database](const httplib::Request& req, httplib::Response& res,
                         const AuthUser& user) {
                 // The status goes on as typed; WardService::beds is where an unknown one is
                 // refused.
                 const BedFilter filter{.ward_id = query_param(req, "ward_id"),
                                        .status = query_param(req, "status"),
                                        .is_active = query_flag(req, "is_active")};
                 send_data(
                     res,
                     WardService(database.connection()).beds(scoped_facility(req, user), filter));
             }},
        {.method = Method::Post,
         .path = "/api/v1/beds",
         .access = Access::Bearer,
         .roles = kAdminOnly,
         .handler =
             [&database](const httplib::Request& req, httplib::Response& res,
                         const AuthUser& user) {
                 // A new bed may leave out its status, which then reads as AVAILABLE, the one
                 // status accepted on creation.
                 send_data(res,
                           WardService(database.connection())
                               .save_bed(user, std::nullopt, parse_object_body(req)),
                           201);
             }},
        {.method = Method::Patch,
         .path = R"(/api/v1/beds/([^/]+))",
         .access = Access::Bearer,
         .roles = kAdminOnly,
         .handler =
             [&database](const httplib::Request& req, httplib::Response& res,
                         const AuthUser& user) {
                 // The body has to repeat the bed's present status unless it is meant to change: a
                 // missing one reads as AVAILABLE, and for an occupied bed the save then ends in a
                 // conflict.
                 send_data(res, WardService(database.connection())
                                    .save_bed(user, path_id(req), parse_object_body(req)));
             }},
    };
    return module;
}

}  // namespace velkor::wards
