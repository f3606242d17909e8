/*
 * Carries a lab sample from result entry through sign-off to its printed report. Entry and
 * sign-off each open a transaction, read the sample for the user's facility, check its state,
 * write, add an audit entry and commit last, so a failed check throws before anything is written.
 * A sample must be COLLECTED to take results or be signed off, and COMPLETED to be printed;
 * sign-off is the step between the two. Times are stored in UTC and shifted by the facility's
 * offset for the report and for the day's figures.
 */
#include "lab_results/result_service.hpp"

#include <cctype>
#include <chrono>
#include <cmath>

#include "audit/audit_log.hpp"
#include "lab_catalog/lab_terms.hpp"
#include "lab_results/report_pdf.hpp"
#include "shared/body_readers.hpp"
#include "shared/clock.hpp"
#include "shared/facility_day.hpp"
#include "shared/http_error.hpp"
#include "shared/ids.hpp"
#include "shared/json_io.hpp"
#include "ward_rounds/round_service.hpp"

namespace velkor::lab {

namespace {

constexpr std::size_t kMaxResultText = 500;

// The cast to unsigned char is needed because tolower is undefined for negative values, which
// bytes of non-ASCII text can be where char is signed.
std::string lower(std::string text) {
    for (auto& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// A malformed id, an unknown one and one from another facility end in the same NotFound, so the
// answer does not tell them apart. The caller's repository is used, which keeps the read on the
// connection of its transaction.
SampleRecord require_sample(ResultRepository& results, const AuthUser& user,
                            const std::string& sample_id) {
    const auto sample =
        ids::is_valid_id(sample_id) ? results.sample(user.facility_id, sample_id) : std::nullopt;
    if (!sample) throw NotFound("Sample not found");
    return *sample;
}

// An instant stored as ISO 8601 UTC, written as the facility's local "05 Mar 2026, 14:05".
std::string local_time(const std::string& iso, int offset) {
    return clock::display_date_time(iso, offset);
}

}  // namespace

// A reference text takes precedence over the numeric limits. With the text "Negative", an entered
// " negative " gives no flag and "Positive" gives A. With limits 3.5 to 5.1 and no reference text,
// 3.4 gives L, 5.2 gives H, and 5.1 itself gives none, as both limits are inclusive. A missing
// limit is not checked.
std::string abnormal_flag(const SampleTest& test, const std::optional<double>& numeric,
                          const std::optional<std::string>& text) {
    if (!test.reference_range_text.empty()) {
        if (text) {
            return lower(trimmed(*text)) == lower(trimmed(test.reference_range_text)) ? "" : "A";
        }
        // A number alone cannot match a reference text, so it is flagged.
        return numeric ? "A" : "";
    }
    // Text alone cannot be compared with numeric limits, so it stays without a flag.
    if (!numeric) return "";
    if (test.reference_range_min && *numeric < *test.reference_range_min) return "L";
    if (test.reference_range_max && *numeric > *test.reference_range_max) return "H";
    return "";
}

std::vector<SampleRecord> ResultService::worklist(const AuthUser& user) {
    return ResultRepository(m_database.connection()).open_samples(user.facility_id);
}

std::string ResultService::enter_result(const AuthUser& user, const std::string& sample_id,
                                        const std::string& test_id, const db::Json& body) {
    std::optional<double> numeric;
    // An absent field and an explicit null both mean that no number was entered.
    if (const auto it = body.find("resultNumeric"); it != body.end() && !it->is_null()) {
        if (!it->is_number() || !std::isfinite(it->get<double>())) {
            throw BadRequest("resultNumeric must be a number");
        }
        numeric = it->get<double>();
    }
    std::optional<std::string> text = optional_text(body, "resultValue");
    if (text) {
        *text = trimmed(*text);
        // Blank text counts as not entered, so it cannot satisfy the check below that asks for a
        // number or a text.
        if (text->empty())
            text.reset();
        else if (utf8_length(*text) > kMaxResultText)
            throw BadRequest("resultValue is too long");
    }
    if (!numeric && !text) throw BadRequest("Enter a numeric or text value before saving.");

    auto& connection = m_database.connection();
    ResultRepository results(connection);
    // Opened before the sample is read, so the state checks, the update and the audit entry belong
    // to one transaction.
    db::Transaction tx(connection);
    const SampleRecord sample = require_sample(results, user, sample_id);
    if (sample.sample_status != "COLLECTED") {
        throw Conflict("This report is signed off; its results cannot be changed");
    }
    if (sample.order_cancelled) throw Conflict("This order was cancelled: its sale was refunded");
    // Points into sample.tests, so sample must stay alive and unchanged while test is used.
    const SampleTest* test = nullptr;
    for (const auto& candidate : sample.tests) {
        if (candidate.test_id == test_id) test = &candidate;
    }
    if (!test) throw NotFound("Test not found on this sample");
    const std::string flag = abnormal_flag(*test, numeric, text);
    results.save_result(test->order_test_id, numeric, text, flag, user.id, clock::now_iso());
    db::Json details{{"test_id", test_id},
                     {"result_numeric", numeric ? db::Json(*numeric) : db::Json(nullptr)},
                     {"result_value", text ? db::Json(*text) : db::Json(nullptr)},
                     {"abnormal_flag", flag}};
    // test still holds the values read before save_result ran, which is why the replaced result
    // can be recorded here. An earlier result without text shows as an empty string, not null.
    if (test->status == "COMPLETED") {
        // A correction before sign-off keeps what it replaced.
        details["replaced"] = {
            {"result_numeric",
             test->result_numeric ? db::Json(*test->result_numeric) : db::Json(nullptr)},
            {"result_value", test->result_value}};
    }
    audit::record(connection, user,
                  {.action = "lab.result.enter",
                   .entity_type = "lab_sample",
                   .entity_id = sample.sample_id,
                   .details = details});
    tx.commit();
    return flag;
}

// Refuses a cancelled order, a sample without tests and one with results missing, since sign-off
// closes the sample to further entry.
void ResultService::sign_off(const AuthUser& user, const std::string& sample_id) {
    auto& connection = m_database.connection();
    ResultRepository results(connection);
    db::Transaction tx(connection);
    const SampleRecord sample = require_sample(results, user, sample_id);
    if (sample.sample_status != "COLLECTED") throw Conflict("This report is already signed off");
    if (sample.order_cancelled) throw Conflict("This order was cancelled: its sale was refunded");
    if (sample.tests.empty()) throw Conflict("This sample has no tests to report");
    std::size_t waiting = 0;
    // With three tests of which one is COMPLETED, waiting is 2 and the message reads "2 of 3
    // results are still to be entered".
    for (const auto& test : sample.tests) waiting += test.status == "COMPLETED" ? 0 : 1;
    if (waiting > 0) {
        throw Conflict(std::to_string(waiting) + " of " + std::to_string(sample.tests.size()) +
                       " results are still to be entered");
    }
    // The status was checked above, but the update tests it again and its answer is what counts;
    // false here means that no row was changed.
    if (!results.sign_off(sample_id, user.id, clock::now_iso())) {
        throw Conflict("This report is already signed off");
    }
    audit::record(connection, user,
                  {.action = "lab.sample.signoff",
                   .entity_type = "lab_sample",
                   .entity_id = sample_id,
                   .details = {{"barcode", sample.barcode}, {"tests", sample.tests.size()}}});
    // A ward's bedside LAB order is done once its laboratory order is fully reported.
    ward_rounds::complete_signed_lab_orders(connection, user, sample.order_id);
    tx.commit();
}

std::string ResultService::report_pdf(const AuthUser& user, const std::string& sample_id) {
    auto& connection = m_database.connection();
    ResultRepository results(connection);
    const SampleRecord sample = require_sample(results, user, sample_id);
    if (sample.sample_status != "COMPLETED") {
        throw Conflict("The report is not signed off yet. Sign it off first.");
    }
    const auto facility = results.facility(user.facility_id);
    const int offset = facility_utc_offset(connection, user.facility_id);
    ReportHeader header;
    // Without a facility row the report is still made, with an empty name and address.
    if (facility) {
        header.hospital_name = facility->at("name");
        header.hospital_address = facility->at("address");
    }
    header.collected_local = local_time(sample.collected_at, offset);
    header.signed_off_local = local_time(sample.signed_off_at, offset);
    return render_report_pdf(header, sample);
}

LabFigures ResultService::figures(const AuthUser& user) {
    auto& connection = m_database.connection();
    ResultRepository results(connection);
    const int offset = facility_utc_offset(connection, user.facility_id);
    // The facility's calendar day as a range of UTC instants.
    using namespace std::chrono;
    const auto now = system_clock::now();
    // Shift to local time, cut to midnight, shift back. With an offset of 180, 22:30 UTC on 5
    // March is 01:30 on 6 March locally; that day's midnight is 21:00 UTC on 5 March, and the
    // range ends 24 hours later. Cutting the UTC time instead would give the wrong day here.
    const auto local_midnight = floor<days>(now + minutes(offset));
    const auto start = local_midnight - minutes(offset);
    return results.figures(user.facility_id, clock::iso_utc(start),
                           clock::iso_utc(start + hours(24)));
}

// Unlike the worklist, this includes samples already signed off or cancelled.
std::vector<SampleRecord> ResultService::recent(const AuthUser& user) {
    return ResultRepository(m_database.connection()).recent(user.facility_id, 12);
}

}  // namespace velkor::lab
