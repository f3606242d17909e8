/*
 * Serves the department and staff lists as two GET routes for signed-in users. Each handler checks
 * its query parameters, builds a repository on the application's connection for that one request,
 * and sends what it returns, limited to the facility that scoped_facility picks for the user.
 */
#include "admin/admin_routes.hpp"

#include <algorithm>
#include <array>

#include "admin/admin_repository.hpp"
#include "shared/http_error.hpp"
#include "shared/json_io.hpp"

namespace velkor::admin {

namespace {

// The accepted values of the `role` filter, matched exactly and with case.
constexpr std::array kRoles{"ADMIN", "DOCTOR", "NURSE", "RECEPTIONIST", "PHARMACIST", "LAB_TECH"};

// None means no filter. Other spellings, such as `TRUE` or `1`, are refused.
std::optional<bool> bool_param(const httplib::Request& req, const std::string& name) {
    const auto text = query_param(req, name);
    if (!text) return std::nullopt;
    if (*text == "true") return true;
    if (*text == "false") return false;
    throw BadRequest("Query parameter '" + name + "' must be true or false");
}

}  // namespace

// The handlers keep a reference to `app`, so it must outlive the returned module.
Module make_admin_module(AppContext& app) {
    Module module{"admin", {{"api"}}, {}};
    module.routes = {
        {Method::Get,
         "/api/v1/departments",
         Access::Bearer,
         {},
         [&app](const httplib::Request& req, httplib::Response& res, const AuthUser& user) {
             AdminRepository repo(app.db.connection());
             send_data(res,
                       repo.departments(scoped_facility(req, user), bool_param(req, "is_active")));
         }},
        {Method::Get,
         "/api/v1/staff-users",
         Access::Bearer,
         {},
         [&app](const httplib::Request& req, httplib::Response& res, const AuthUser& user) {
             const auto role = query_param(req, "role");
             // A mistyped role gets an error here instead of an empty list that looks like a real
             // answer.
             if (role && std::find(kRoles.begin(), kRoles.end(), *role) == kRoles.end()) {
                 throw BadRequest("Unknown role '" + *role + "'");
             }
             AdminRepository repo(app.db.connection());
             send_data(res, repo.staff_users(scoped_facility(req, user), role,
                                             bool_param(req, "is_active")));
         }},
    };
    return module;
}

}  // namespace velkor::admin
