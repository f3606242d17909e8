/*
 * Turns the daycare HTTP requests into service calls and the results into JSON. The read_
 * functions check the body and build an Admission or Observation, throwing BadRequest on the first
 * bad field, so the service is handed values already in range. Whether the visit exists and is
 * open is left to DaycareService. The module's handlers share one service object.
 */
#include "daycare/daycare_routes.hpp"

#include <charconv>
#include <cmath>
#include <memory>
#include <regex>

#include "daycare/daycare_service.hpp"
#include "lab_catalog/lab_terms.hpp"
#include "shared/body_readers.hpp"
#include "shared/http_error.hpp"
#include "shared/json_io.hpp"

namespace velkor::daycare {

namespace {

// Reception admits from the queue too; vitals are the clinical staff's.
const std::vector<Role> kDaycareDesk{Role::Admin, Role::Doctor, Role::Nurse, Role::Receptionist};
// Receptionist is missing here, so reception can list and admit but cannot post to
// /clinical/notes.
const std::vector<Role> kClinicalStaff{Role::Admin, Role::Doctor, Role::Nurse};

// The limits count characters, not bytes, and apply after the surrounding blanks are cut off.
constexpr std::size_t kMaxBed = 20;
constexpr std::size_t kMaxProcedure = 200;
constexpr std::size_t kMaxNotes = 4000;
constexpr std::size_t kMaxReading = 20;
// A daycare stay is short by definition; anything longer is an in-patient admission.
constexpr double kMaxStayHours = 72;

// A trimmed text member, none when absent or blank; 400 beyond `max_chars`.
std::optional<std::string> short_text(const Json& body, const char* key, std::size_t max_chars) {
    std::string value = trimmed(optional_text(body, key).value_or(""));
    if (value.empty()) return std::nullopt;
    if (utf8_length(value) > max_chars) {
        throw BadRequest(std::string(key) + " is longer than " + std::to_string(max_chars) +
                         " characters");
    }
    return value;
}

// Only the visit id is required. An absent or null duration is accepted as not given; a present
// one must be a JSON number, so the text "4" is refused.
Admission read_admission(const Json& body) {
    Admission admission{required_text(body, "visitId"), short_text(body, "bedNumber", kMaxBed),
                        short_text(body, "procedureName", kMaxProcedure), std::nullopt};
    if (body.contains("expectedDurationHours") && !body["expectedDurationHours"].is_null()) {
        const auto& hours = body["expectedDurationHours"];
        // The type test has to come first, since reading a non-number as double would throw a JSON
        // error instead of this message. Both ends of the range pass.
        if (!hours.is_number() || !std::isfinite(hours.get<double>()) || hours.get<double>() < 0 ||
            hours.get<double>() > kMaxStayHours) {
            throw BadRequest("expectedDurationHours must be a number of hours from 0 to 72");
        }
        // A duration of 0 means none was given.
        if (hours.get<double>() > 0) admission.expected_duration_hours = hours.get<double>();
    }
    return admission;
}

// Accepts a text only when the whole of it is a number. "72" gives 72; "72bpm" stops at the b, so
// `rest` is not `end` and nothing is returned. Empty text, a leading blank or plus sign and a
// number too large for 64 bits give nothing too. A minus sign is read, so callers must check the
// range.
std::optional<std::int64_t> whole_number(const std::string& text) {
    std::int64_t value = 0;
    const auto* end = text.data() + text.size();
    const auto [rest, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || rest != end) return std::nullopt;
    return value;
}

// Keeps each reading twice: as typed, for the observation record, and as a number, for the vital
// sign. An empty field is skipped, but a field that is filled in and unreadable refuses the whole
// update, so no typed reading is dropped silently.
Observation read_observation(const Json& body) {
    Observation observation;
    if (body.contains("vitals") && !body["vitals"].is_null()) {
        const Json& vitals = body["vitals"];
        if (!vitals.is_object()) throw BadRequest("vitals must be an object");
        observation.temp = short_text(vitals, "temp", kMaxReading).value_or("");
        observation.bp = short_text(vitals, "bp", kMaxReading).value_or("");
        observation.pulse = short_text(vitals, "pulse", kMaxReading).value_or("");
    }
    observation.notes = short_text(body, "notes", kMaxNotes).value_or("");

    if (!observation.temp.empty()) {
        // Two or three digits with at most two decimals: "98.6" and "101" match, "98.654" and
        // "98,6" do not. The pattern is static, so it is compiled once and reused by later
        // requests.
        static const std::regex kTemp(R"(\d{2,3}(\.\d{1,2})?)");
        const bool readable = std::regex_match(observation.temp, kTemp);
        // Converting only after a match keeps std::stod from throwing on text it cannot read. The
        // 0 used otherwise is never stored, because `readable` is tested again below.
        const double value = readable ? std::stod(observation.temp) : 0;
        // The range also catches a reading in Celsius: "37" fits the pattern but lies below 80 and
        // is refused.
        if (!readable || value < 80 || value > 115) {
            throw BadRequest("Temp must be a temperature in °F, e.g. 98.6");
        }
        observation.temperature = value;
    }
    if (!observation.bp.empty()) {
        // Blanks around the slash are allowed, so "120 / 80" reads as 120 and 80.
        static const std::regex kBp(R"((\d{2,3})\s*/\s*(\d{2,3}))");
        std::smatch parts;
        const bool readable = std::regex_match(observation.bp, parts, kBp);
        const auto systolic = readable ? whole_number(parts[1].str()) : std::nullopt;
        const auto diastolic = readable ? whole_number(parts[2].str()) : std::nullopt;
        // The diastolic value must stay below the systolic one, which catches swapped figures: in
        // "80/120" the 80 passes its own range, but 120 >= 80 refuses the pair.
        if (!systolic || !diastolic || *systolic < 50 || *systolic > 300 || *diastolic < 20 ||
            *diastolic >= *systolic) {
            throw BadRequest("BP must be systolic/diastolic in mmHg, e.g. 120/80");
        }
        observation.systolic = systolic;
        observation.diastolic = diastolic;
    }
    if (!observation.pulse.empty()) {
        const auto pulse = whole_number(observation.pulse);
        if (!pulse || *pulse < 20 || *pulse > 250) {
            throw BadRequest("Pulse must be a whole number of beats per minute, e.g. 72");
        }
        observation.pulse_rate = pulse;
    }
    // Runs last, when the figures and the notes are both known. An update holding nothing but
    // blanks ends here, since short_text has turned them into empty fields.
    if (!observation.has_vitals() && observation.notes.empty()) {
        throw BadRequest("Enter a vital sign or a note");
    }
    return observation;
}

}  // namespace

// The handlers capture the shared pointer by value, so the service lives as long as the routes do.
// The service holds just a reference to `database`, which must outlive the module.
Module make_daycare_module(db::Database& database) {
    auto service = std::make_shared<DaycareService>(database);
    Module module{"daycare", {}, {}};
    module.routes = {
        {.method = Method::Get,
         .path = "/opd/daycare",
         .access = Access::Bearer,
         .roles = kDaycareDesk,
         .handler =
             [service](const httplib::Request&, httplib::Response& res, const AuthUser& user) {
                 Json rows = Json::array();
                 for (const auto& row : service->current(user)) rows.push_back(row);
                 send_json(res, 200, {{"daycare", rows}});
             }},
        {.method = Method::Post,
         .path = "/opd/daycare/admit",
         .access = Access::Bearer,
         .roles = kDaycareDesk,
         .handler =
             [service](const httplib::Request& req, httplib::Response& res, const AuthUser& user) {
                 const auto row = service->admit(user, read_admission(parse_object_body(req)));
                 send_json(res, 201, {{"success", true}, {"data", row}});
             }},
        {.method = Method::Post,
         .path = "/clinical/notes",
         .access = Access::Bearer,
         .roles = kClinicalStaff,
         .handler =
             [service](const httplib::Request& req, httplib::Response& res, const AuthUser& user) {
                 const Json body = parse_object_body(req);
                 const std::string visit_id = required_text(body, "visitId");
                 // The body is fully read and checked before the service is called, so a bad
                 // reading is answered without opening a transaction.
                 service->record_observation(user, visit_id, read_observation(body));
                 send_json(res, 201, {{"success", true}});
             }},
    };
    return module;
}

}  // namespace velkor::daycare
