/*
 * Connects the charge catalogue's list, create and update requests to one ChargeService. Each
 * handler only takes the facility, filter, id or JSON body out of the request and sends back what
 * the service returns; the catalogue's rules are applied in the service.
 */
#include "charges/charge_routes.hpp"

#include <memory>

#include "charges/charge_service.hpp"
#include "shared/body_readers.hpp"

namespace velkor::charges {

Module make_charges_module(db::Database& database) {
    // Each handler holds its own copy of this pointer, so the service lives as long as the
    // handlers do. The service in turn refers to the database, which must outlive them.
    auto service = std::make_shared<ChargeService>(database);
    Module module{.name = "charges", .prefixes = {{"api"}}, .routes = {}};
    module.routes = {
        {.method = Method::Get,
         .path = "/api/v1/ipd-charge-catalog",
         .access = Access::Bearer,
         .roles = {},
         .handler =
             [service](const httplib::Request& req, httplib::Response& res, const AuthUser& user) {
                 // The facility is chosen by scoped_facility here, whereas the writes below take
                 // it from the user inside the service.
                 send_data(res,
                           service->list(scoped_facility(req, user), query_flag(req, "is_active")));
             }},
        {.method = Method::Post,
         .path = "/api/v1/ipd-charge-catalog",
         .access = Access::Bearer,
         .roles = kAdminOnly,
         .handler =
             [service](const httplib::Request& req, httplib::Response& res, const AuthUser& user) {
                 send_data(res, service->create(user, parse_object_body(req)), 201);
             }},
        {.method = Method::Patch,
         .path = R"(/api/v1/ipd-charge-catalog/([^/]+))",
         .access = Access::Bearer,
         .roles = kAdminOnly,
         .handler =
             [service](const httplib::Request& req, httplib::Response& res, const AuthUser& user) {
                 send_data(res, service->update(user, path_id(req), parse_object_body(req)));
             }},
    };
    return module;
}

}  // namespace velkor::charges
