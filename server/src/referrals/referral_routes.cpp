/*
 * Declares the referral routes for doctors, their commission rates, vouchers and the summary
 * report. Each route wraps a small lambda in answer, which builds a ReferralService for the
 * request, runs the lambda and sends the JSON it returns with a fixed status. The lambdas only
 * unpack path ids, query parameters and the body; decisions about the data are left to the
 * service. Apart from the doctor list, the routes are built by admin_route and so are limited to
 * administrators.
 */
#include "referrals/referral_routes.hpp"

#include "referrals/referral_service.hpp"
#include "shared/body_readers.hpp"
#include "shared/http_error.hpp"
#include "shared/json_io.hpp"

namespace velkor::referrals {

namespace {

// The group stops at a slash, so suffixes such as "/rates" can be appended without being swallowed
// by the id.
constexpr const char* kDoctorPath = R"(/referral/doctors/([^/]+))";

using Handler = std::function<Json(ReferralService&, const httplib::Request&, const AuthUser&)>;

// Adapts a lambda that returns JSON to the handler form of the route table. The status applies
// only when the lambda returns; if it throws, send_json is not reached and the exception passes to
// the caller. The database is captured by reference and must outlive the routes.
RouteHandler answer(db::Database& database, int status, Handler handler) {
    return [&database, status, handler = std::move(handler)](
               const httplib::Request& req, httplib::Response& res, const AuthUser& user) {
        // The connection is fetched for each request, not once at registration, and the service
        // lives only until the answer is sent.
        ReferralService service(database.connection());
        send_json(res, status, handler(service, req, user));
    };
}

// Keeps the access rule in one place: a route added through here needs a bearer login and the
// admin role. One meant for other roles must be written out in full, as the doctor list is.
Route admin_route(Method method, std::string path, RouteHandler handler) {
    return {.method = method,
            .path = std::move(path),
            .access = Access::Bearer,
            .roles = kAdminOnly,
            .handler = std::move(handler)};
}

}  // namespace

Module make_referrals_module(db::Database& database) {
    Module module{.name = "referrals", .prefixes = {{"referral"}}, .routes = {}};
    module.routes = {
        // Admission offers the active referral doctors, so the list is for every signed-in role.
        {.method = Method::Get,
         .path = "/referral/doctors",
         .access = Access::Bearer,
         .roles = {},
         .handler = answer(database, 200,
                           [](ReferralService& s, const httplib::Request& req, const AuthUser& u) {
                               // The Json conversion turns the vector into an array through the
                               // to_json overloads of the records; an empty list is sent as [].
                               return Json(s.doctors(u.facility_id, query_flag(req, "active")));
                           })},
        admin_route(Method::Post, "/referral/doctors",
                    answer(database, 201,
                           [](ReferralService& s, const httplib::Request& req, const AuthUser& u) {
                               return s.create_doctor(u, parse_object_body(req));
                           })),
        admin_route(Method::Patch, kDoctorPath,
                    answer(database, 200,
                           [](ReferralService& s, const httplib::Request& req, const AuthUser& u) {
                               return s.update_doctor(u, path_id(req), parse_object_body(req));
                           })),
        admin_route(Method::Patch, std::string(kDoctorPath) + "/toggle-status",
                    answer(database, 200,
                           [](ReferralService& s, const httplib::Request& req, const AuthUser& u) {
                               return s.set_doctor_active(u, path_id(req), parse_object_body(req));
                           })),
        admin_route(Method::Get, std::string(kDoctorPath) + "/rates",
                    answer(database, 200,
                           [](ReferralService& s, const httplib::Request& req, const AuthUser& u) {
                               // Rates are read by facility as well as doctor id, because the id
                               // comes from the client and may belong to another facility.
                               return Json(s.rates(u.facility_id, path_id(req)));
                           })),
        admin_route(Method::Post, std::string(kDoctorPath) + "/rates",
                    answer(database, 201,
                           [](ReferralService& s, const httplib::Request& req, const AuthUser& u) {
                               return s.add_rate(u, path_id(req), parse_object_body(req));
                           })),
        admin_route(Method::Delete, std::string(kDoctorPath) + "/rates/([^/]+)",
                    answer(database, 200,
                           [](ReferralService& s, const httplib::Request& req, const AuthUser& u) {
                               // The first group of the path is the doctor's id and the second the
                               // rate's; swapping them would still compile, as both are text. The
                               // service's result is not used, so the answer is built here.
                               s.delete_rate(u, path_id(req), path_id(req, 2));
                               return Json{{"deleted", true}};
                           })),
        admin_route(Method::Get, "/referral/vouchers",
                    answer(database, 200,
                           [](ReferralService& s, const httplib::Request& req, const AuthUser& u) {
                               // Both filters are optional and are passed on without a default, so
                               // the service can tell a missing filter from an empty one.
                               return Json(s.vouchers(u.facility_id, query_param(req, "doctor"),
                                                      query_param(req, "status")));
                           })),
        admin_route(Method::Post, "/referral/vouchers",
                    answer(database, 201,
                           [](ReferralService& s, const httplib::Request& req, const AuthUser& u) {
                               return s.create_voucher(u, parse_object_body(req));
                           })),
        admin_route(Method::Patch, R"(/referral/vouchers/([^/]+)/mark-paid)",
                    answer(database, 200,
                           [](ReferralService& s, const httplib::Request& req, const AuthUser& u) {
                               // Takes no body: the voucher's id in the path and the signed-in
                               // user are all the service receives.
                               return s.mark_paid(u, path_id(req));
                           })),
        admin_route(Method::Get, "/referral/reports/doctor-summary",
                    answer(database, 200,
                           [](ReferralService& s, const httplib::Request& req, const AuthUser& u) {
                               // Unlike the voucher filters, a missing date is passed on as empty
                               // text, so the service sees no difference between "from" left out
                               // and "from" left blank.
                               return Json(s.doctor_summary(u.facility_id,
                                                            query_param(req, "from").value_or(""),
                                                            query_param(req, "to").value_or("")));
                           })),
    };
    return module;
}

}  // namespace velkor::referrals
