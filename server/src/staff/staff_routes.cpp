/*
 * Offers the staff list over HTTP to signed-in users. The handler turns the query string into a
 * StaffFilter, lets StaffService fetch the matching accounts and sends them as the response data.
 */
#include "staff/staff_routes.hpp"

#include <memory>

#include "shared/body_readers.hpp"
#include "shared/http_error.hpp"
#include "shared/json_io.hpp"
#include "staff/staff_service.hpp"

namespace velkor::staff {

namespace {

StaffFilter read_filter(const httplib::Request& req) {
    StaffFilter filter{.role = std::nullopt, .is_active = query_flag(req, "is_active")};
    if (const auto role = query_param(req, "role")) {
        // A role that cannot be parsed is refused; left empty, it would mean no role filter and
        // list everyone.
        filter.role = parse_role(*role);
        if (!filter.role) {
            throw BadRequest("Unknown role '" + *role + "'");
        }
    }
    return filter;
}

}  // namespace

Module make_staff_module(db::Database& database) {
    // The handler holds a copy of this pointer, so the service lives as long as the route. The
    // service itself keeps only a reference to the database, which must outlive both.
    auto service = std::make_shared<StaffService>(database);
    return Module{
        .name = "staff",
        .prefixes = {{.segment = "api"}},
        .routes = {{
            .method = Method::Get,
            .path = "/api/v1/staff-users",
            .access = Access::Bearer,
            .handler =
                [service](const httplib::Request& req, httplib::Response& res,
                          const AuthUser& user) {
                    scoped_facility(req, user);
                    send_data(res, service->list(user, read_filter(req)));
                },
        }},
    };
}

}  // namespace velkor::staff
