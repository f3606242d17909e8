/*
 * Serves the audit log over one GET route. The handler checks the sort order and the limit before
 * touching the database, then sends the newest entries of the signed-in user's own facility.
 */
#include "audit/audit_routes.hpp"

#include <charconv>

#include "audit/audit_log.hpp"
#include "shared/body_readers.hpp"
#include "shared/http_error.hpp"
#include "shared/json_io.hpp"

namespace velkor::audit {

namespace {

constexpr int kDefaultLimit = 100;
constexpr int kMaxLimit = 500;

// Only the one order the log is indexed for; any other `_sort` is refused rather than passed on.
void check_sort(const httplib::Request& req) {
    // Leaving `_sort` out is accepted, as the query uses that order anyway.
    const auto sort = query_param(req, "_sort");
    if (sort && *sort != "created_at:desc") {
        throw BadRequest("_sort must be created_at:desc");
    }
}

int read_limit(const httplib::Request& req) {
    const auto text = query_param(req, "_limit");
    if (!text) return kDefaultLimit;
    int limit = 0;
    // from_chars neither throws nor skips spaces. Requiring `end` to reach the end of the text
    // refuses "50x", the error code refuses empty text and numbers too big for an int, and the
    // range check refuses 0 and 501.
    const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), limit);
    if (error != std::errc() || end != text->data() + text->size() || limit < 1 ||
        limit > kMaxLimit) {
        throw BadRequest("_limit must be a whole number from 1 to " + std::to_string(kMaxLimit));
    }
    return limit;
}

}  // namespace

// The handler keeps a reference to the database, so the database must outlive the module.
Module make_audit_module(db::Database& database) {
    Module module{.name = "audit", .prefixes = {{"api"}}, .routes = {}};
    module.routes = {
        {.method = Method::Get,
         .path = "/api/v1/audit-log",
         .access = Access::Bearer,
         .roles = kAdminOnly,
         .handler =
             [&database](const httplib::Request& req, httplib::Response& res,
                         const AuthUser& user) {
                 check_sort(req);
                 const int limit = read_limit(req);
                 // The facility comes from the authenticated user and not from the request, which
                 // keeps one facility from reading another's log.
                 send_data(res, newest(database.connection(), user.facility_id, limit));
             }},
    };
    return module;
}

}  // namespace velkor::audit
