/*
 * Turns HTTP requests for notes, problem lists, visit history and vitals trends into service calls
 * and writes the results back as JSON. Each handler takes ids from the path or the body, passes
 * the signed-in user along, and lets the service decide whether the record may be reached. The
 * to_json overloads shape single records, list_of builds arrays from them, and read_note_fields
 * checks a note body before anything is stored. Failures leave a handler as exceptions, so the
 * sending line is reached only on success.
 */
#include "clinical/clinical_routes.hpp"

#include <memory>

#include "clinical/clinical_service.hpp"
#include "shared/body_readers.hpp"
#include "shared/http_error.hpp"
#include "shared/json_io.hpp"

namespace velkor::clinical {

namespace {

// The first capture group is the patient id, which handlers read as req.matches[1]. Its character
// class has no slash, so an id cannot swallow a following segment such as "/problems". As a plain
// C string it must be wrapped in std::string before a suffix is added with +.
constexpr const char* kPatientPath = R"(/dirirar/patients/([A-Za-z0-9_-]+))";
// A note field is an HTML fragment from the desk's editor; anything larger is not typing.
constexpr std::size_t kMaxNoteField = 200'000;

// Nurses may read everything here but are absent from the writers, so saving notes and changing
// problems is left to admins and doctors.
const std::vector<Role> kReaders{Role::Admin, Role::Doctor, Role::Nurse};
const std::vector<Role> kWriters{Role::Admin, Role::Doctor};

Json to_json(const Note& note) {
    return {{"id", note.id},
            {"visit_id", note.visit_id},
            {"patient_id", note.patient_id},
            {"version", note.version},
            {"chief_complaint", note.chief_complaint},
            {"subjective", note.subjective},
            {"objective", note.objective},
            {"assessment", note.assessment},
            {"plan", note.plan},
            {"rx_ai_used", note.rx_ai_used},
            {"created_by", note.created_by},
            {"created_at", note.created_at}};
}

Json to_json(const Problem& problem) {
    return {{"id", problem.id},
            {"patient_id", problem.patient_id},
            {"icd10_code", problem.icd10_code},
            {"description", problem.description},
            {"created_at", problem.created_at}};
}

Json to_json(const EarlierVisit& visit) {
    return {{"visit_id", visit.visit_id},
            {"visit_date", visit.visit_date},
            {"department_name", visit.department_name},
            {"diagnosis", visit.diagnosis},
            {"doctor_name", visit.doctor_name ? Json(*visit.doctor_name) : Json(nullptr)}};
}

// An absent value becomes null instead of being dropped, so the values after it keep their index:
// 72, none, 80 is sent as [72, null, 80].
Json to_json(const VitalsTrend& trend) {
    Json datasets = Json::array();
    for (const auto& series : trend.datasets) {
        Json data = Json::array();
        for (const auto& value : series.data) {
            data.push_back(value ? Json(*value) : Json(nullptr));
        }
        datasets.push_back({{"label", series.label}, {"data", data}});
    }
    return {{"labels", trend.labels}, {"datasets", datasets}};
}

// Overload resolution picks the to_json for T from those declared above, so a new record type
// needs its overload placed before this template. Starting from Json::array() makes an empty
// vector come out as [] and not null.
template <typename T>
Json list_of(const std::vector<T>& records) {
    Json list = Json::array();
    for (const auto& record : records) {
        list.push_back(to_json(record));
    }
    return list;
}

// A missing text field is stored as an empty string, so a partly filled note is accepted. The
// limit counts bytes, not characters: a field of exactly 200000 bytes passes and one more byte is
// refused with the field's name in the message.
NoteFields read_note_fields(const Json& body) {
    auto field = [&](const char* key) {
        std::string value = optional_text(body, key).value_or("");
        if (value.size() > kMaxNoteField) {
            throw BadRequest(std::string(key) + " is too long");
        }
        return value;
    };
    bool rx_ai_used = false;
    // Absent and null both mean false, while any other non-boolean, such as the text "true", is
    // refused. The contains test must come first because operator[] on a const object needs an
    // existing key.
    if (body.contains("rxAiUsed") && !body["rxAiUsed"].is_null()) {
        if (!body["rxAiUsed"].is_boolean()) {
            throw BadRequest("rxAiUsed must be true or false");
        }
        rx_ai_used = body["rxAiUsed"].get<bool>();
    }
    return {field("chiefComplaint"), field("subjective"), field("objective"),
            field("assessment"),     field("plan"),       rx_ai_used};
}

}  // namespace

Module make_clinical_module(db::Database& database) {
    // The handlers capture this pointer by value, which keeps the service alive after this
    // function returns. The service itself holds only a reference, so the database must outlive
    // the routes.
    auto service = std::make_shared<ClinicalService>(database);
    Module module{"clinical", {{"clinical"}, {"dirirar"}}, {}};
    module.routes = {
        {.method = Method::Get,
         .path = R"(/clinical/notes/visit/([A-Za-z0-9_-]+))",
         .access = Access::Bearer,
         .roles = kReaders,
         .handler =
             [service](const httplib::Request& req, httplib::Response& res, const AuthUser& user) {
                 const auto note = service->latest_note(user, req.matches[1]);
                 // A visit without a note answers 200 with a null note; an unknown visit has
                 // already thrown in the service.
                 send_json(res, 200, {{"note", note ? to_json(*note) : Json(nullptr)}});
             }},
        {.method = Method::Post,
         .path = "/dirirar/notes",
         .access = Access::Bearer,
         .roles = kWriters,
         .handler =
             [service](const httplib::Request& req, httplib::Response& res, const AuthUser& user) {
                 const Json body = parse_object_body(req);
                 const std::string visit_id = required_text(body, "visitId");
                 const Note note = service->save_note(user, visit_id, read_note_fields(body));
                 send_json(res, 201, {{"note", to_json(note)}});
             }},
        {.method = Method::Get,
         .path = std::string(kPatientPath) + "/problems",
         .access = Access::Bearer,
         .roles = kReaders,
         .handler =
             [service](const httplib::Request& req, httplib::Response& res, const AuthUser& user) {
                 send_json(res, 200,
                           {{"problems", list_of(service->problems(user, req.matches[1]))}});
             }},
        {.method = Method::Post,
         .path = std::string(kPatientPath) + "/problems",
         .access = Access::Bearer,
         .roles = kWriters,
         .handler =
             [service](const httplib::Request& req, httplib::Response& res, const AuthUser& user) {
                 const Json body = parse_object_body(req);
                 // Missing texts are passed on as empty strings, so the service's own check
                 // refuses absent and blank values with one message.
                 const Problem problem = service->add_problem(
                     user, req.matches[1], optional_text(body, "icd10Code").value_or(""),
                     optional_text(body, "description").value_or(""));
                 send_json(res, 201, {{"problem", to_json(problem)}});
             }},
        {.method = Method::Delete,
         .path = R"(/dirirar/problems/([A-Za-z0-9_-]+))",
         .access = Access::Bearer,
         .roles = kWriters,
         .handler =
             [service](const httplib::Request& req, httplib::Response& res, const AuthUser& user) {
                 // Throws when no problem was resolved, so the success answer below is not sent
                 // for an unknown id.
                 service->resolve_problem(user, req.matches[1]);
                 send_json(res, 200, {{"success", true}});
             }},
        {.method = Method::Get,
         .path = std::string(kPatientPath) + "/history",
         .access = Access::Bearer,
         .roles = kReaders,
         .handler =
             [service](const httplib::Request& req, httplib::Response& res, const AuthUser& user) {
                 send_json(res, 200, {{"visits", list_of(service->history(user, req.matches[1]))}});
             }},
        {.method = Method::Get,
         .path = std::string(kPatientPath) + "/vitals/trend",
         .access = Access::Bearer,
         .roles = kReaders,
         .handler =
             [service](const httplib::Request& req, httplib::Response& res, const AuthUser& user) {
                 // The trend is the whole answer, with labels and datasets at the top level and no
                 // wrapping key as in the other reads.
                 send_json(res, 200, to_json(service->vitals_trend(user, req.matches[1])));
             }},
    };
    return module;
}

}  // namespace velkor::clinical
