/*
 * Serves the quality-control log over GET and POST on one path, for signed-in lab staff. A posted
 * body is turned into a checked run before the database is touched; the test lookup, the insert
 * and the audit entry then share one transaction, and the new id is answered after the commit. Bad
 * input leaves as a BadRequest exception, so the POST handler writes its answer only for a run
 * that was stored. The facility is taken from the signed-in user.
 */
#include "lab_qc/qc_routes.hpp"

#include "audit/audit_log.hpp"
#include "lab_catalog/catalog_repository.hpp"
#include "lab_catalog/lab_terms.hpp"
#include "lab_qc/qc_repository.hpp"
#include "shared/body_readers.hpp"
#include "shared/clock.hpp"
#include "shared/http_error.hpp"
#include "shared/ids.hpp"
#include "shared/json_io.hpp"

namespace velkor::lab {

namespace {

constexpr int kListed = 200;

// Trims first, so a value of spaces counts as missing and padding does not use up max_chars. The
// limit is inclusive: 64 characters pass for testId, 65 do not. An absent optional field comes
// back as an empty string.
std::string field(const Json& body, const char* key, std::size_t max_chars, bool required) {
    const std::string value = trimmed(optional_text(body, key).value_or(""));
    if (required && value.empty()) {
        throw BadRequest("Please fill out Test, Expected Value, and Actual Value.");
    }
    if (utf8_length(value) > max_chars) {
        throw BadRequest(std::string(key) + " is longer than " + std::to_string(max_chars) +
                         " characters");
    }
    return value;
}

// The run as sent, checked; the user who ran it is the signed-in user, never a body field.
QcRun read_run(const Json& body) {
    QcRun run;
    run.id = ids::new_id();
    run.test_id = field(body, "testId", 64, true);
    // An absent level becomes L1, but one that is sent must match exactly: l1 is refused.
    run.control_level = optional_text(body, "controlLevel").value_or("L1");
    if (run.control_level != "L1" && run.control_level != "L2" && run.control_level != "L3") {
        throw BadRequest("controlLevel must be L1, L2 or L3");
    }
    run.expected_value = field(body, "expectedValue", 100, true);
    run.actual_value = field(body, "actualValue", 100, true);
    run.status = optional_text(body, "status").value_or("PASS");
    if (run.status != "PASS" && run.status != "FAIL") {
        throw BadRequest("status must be PASS or FAIL");
    }
    run.notes = field(body, "notes", 1000, false);
    return run;
}

}  // namespace

// The handlers hold the database by reference, so it must outlive the returned module.
Module make_qc_module(db::Database& database) {
    Module module{"lab_qc", {{"zodoza"}}, {}};
    module.routes = {
        {.method = Method::Get,
         .path = "/zodoza/qc",
         .access = Access::Bearer,
         .roles = kLabStaff,
         .handler =
             [&database](const httplib::Request&, httplib::Response& res, const AuthUser& user) {
                 send_data(res,
                           QcRepository(database.connection()).newest(user.facility_id, kListed));
             }},
        {.method = Method::Post,
         .path = "/zodoza/qc",
         .access = Access::Bearer,
         .roles = kLabStaff,
         .handler =
             [&database](const httplib::Request& req, httplib::Response& res,
                         const AuthUser& user) {
                 const QcRun run = read_run(parse_object_body(req));
                 auto& connection = database.connection();
                 db::Transaction tx(connection);
                 // The id's form is checked first, so a malformed one costs no query. The lookup
                 // is given the user's facility, and both failures get the same answer.
                 if (!ids::is_valid_id(run.test_id) ||
                     !CatalogRepository(connection).find(user.facility_id, run.test_id)) {
                     throw BadRequest("Test not found");
                 }
                 QcRepository(connection).insert(user.facility_id, run, user.id, clock::now_iso());
                 audit::record(connection, user,
                               {.action = "lab.qc.record",
                                .entity_type = "lab_qc_run",
                                .entity_id = run.id,
                                .details = {{"test_id", run.test_id},
                                            {"control_level", run.control_level},
                                            {"status", run.status}}});
                 tx.commit();
                 send_json(res, 201, {{"success", true}, {"id", run.id}});
             }},
    };
    return module;
}

}  // namespace velkor::lab
