#include "staff/staff_account_routes.hpp"

#include <memory>

#include "shared/body_readers.hpp"
#include "shared/json_io.hpp"
#include "staff/staff_accounts.hpp"

namespace velkor::staff {

namespace {

constexpr const char* kStaffUserPath = R"(/api/v1/staff-users/([^/]+))";

}  // namespace

Module make_staff_accounts_module(db::Database& database) {
    auto accounts = std::make_shared<StaffAccounts>(database);
    Module module{.name = "staff-accounts", .prefixes = {{"api"}}, .routes = {}};
    module.routes = {
        {.method = Method::Patch,
         .path = kStaffUserPath,
         .access = Access::Bearer,
         .roles = kAdminOnly,
         .handler =
             [accounts](const httplib::Request& req, httplib::Response& res, const AuthUser& user) {
                 send_data(res, accounts->update(user, path_id(req), parse_object_body(req)));
             }},
        {.method = Method::Post,
         .path = "/api/v1/staff-users",
         .access = Access::Bearer,
         .roles = kAdminOnly,
         .handler =
             [accounts](const httplib::Request& req, httplib::Response& res, const AuthUser& user) {
                 send_data(res, accounts->create(user, parse_object_body(req)), 201);
             },
         // The answer may carry a generated password, which is never stored.
         .idempotent = false},
        {.method = Method::Post,
         .path = std::string(kStaffUserPath) + "/reset-password",
         .access = Access::Bearer,
         .roles = kAdminOnly,
         .handler =
             [accounts](const httplib::Request& req, httplib::Response& res, const AuthUser& user) {
                 send_data(res,
                           accounts->reset_password(user, path_id(req), parse_object_body(req)));
             },
         .idempotent = false},
        {.method = Method::Patch,
         .path = R"(/opd/doctors/([^/]+)/fee)",
         .access = Access::Bearer,
         .roles = kAdminOnly,
         .handler =
             [accounts](const httplib::Request& req, httplib::Response& res, const AuthUser& user) {
                 send_data(res, accounts->set_opd_fee(user, path_id(req), parse_object_body(req)));
             }},
    };
    return module;
}

}  // namespace velkor::staff
