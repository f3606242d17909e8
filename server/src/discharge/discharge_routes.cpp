/*
 * Connects the discharge URLs to the service and turns its results into HTTP answers. Each handler
 * takes the admission id from the path and calls the service with the signed-in user; refusals
 * leave the service as exceptions, so the code after a call deals with success only. The usual
 * path is to save the summary, initiate the discharge, finalise the summary and then fetch the
 * PDF. Each route is limited to the roles in kDischargers.
 */
#include "discharge/discharge_routes.hpp"

#include <memory>

#include "discharge/discharge_service.hpp"
#include "shared/body_readers.hpp"
#include "shared/json_io.hpp"

namespace velkor::discharge {

namespace {

// The group captures the admission id and admits no slash, so the suffixes added below stay
// separate: in /zuruvav/discharge/adm-7/summary the id is adm-7.
constexpr const char* kBase = "/zuruvav/discharge/([A-Za-z0-9_-]+)";

// The medications go out as medications_at_discharge, whereas the body of a save carries them as
// medications. Unset dates are sent as null, so their keys are present in each answer.
Json to_json(const Summary& s, const std::string& admission_id) {
    Json medications = Json::array();
    for (const auto& m : s.medications) {
        medications.push_back({{"name", m.name},
                               {"dose", m.dose},
                               {"frequency", m.frequency},
                               {"duration", m.duration}});
    }
    Json body = {{"id", s.id},
                 {"admission_id", s.admission_id},
                 {"final_diagnosis", s.final_diagnosis},
                 {"procedures_performed", s.procedures_performed},
                 {"hospital_course", s.hospital_course},
                 {"discharge_condition", s.discharge_condition},
                 {"follow_up_date", s.follow_up_date ? Json(*s.follow_up_date) : Json(nullptr)},
                 {"discharge_instructions", s.discharge_instructions},
                 {"diet_advice", s.diet_advice},
                 {"activity_advice", s.activity_advice},
                 {"medications_at_discharge", medications},
                 {"status", s.status},
                 {"finalized_at", s.finalized_at ? Json(*s.finalized_at) : Json(nullptr)}};
    // The link appears only when it can be followed, since the service refuses the PDF of a draft.
    if (s.status == "FINALIZED") {
        body["pdf_path"] = "/zuruvav/discharge/" + admission_id + "/summary/pdf";
    }
    return body;
}

}  // namespace

Module make_discharge_module(db::Database& database, EventBus& events) {
    // Shared by the handlers, each of which holds a copy of the pointer and so keeps the service
    // alive after this function returns.
    auto service = std::make_shared<DischargeService>(database, events);
    Module module{.name = "discharge", .prefixes = {{"zuruvav"}}, .routes = {}};
    // A std::string is needed here because two C strings cannot be joined with +.
    const std::string base = kBase;
    module.routes = {
        {.method = Method::Get,
         .path = base + "/summary",
         .access = Access::Bearer,
         .roles = kDischargers,
         .handler =
             [service](const httplib::Request& req, httplib::Response& res, const AuthUser& user) {
                 const std::string id = path_id(req);
                 const auto summary = service->summary(user, id);
                 // No summary yet: an answer without `id`, which the screen starts blank from.
                 send_json(res, 200, summary ? to_json(*summary, id) : Json{{"admission_id", id}});
             }},
        {.method = Method::Put,
         .path = base + "/summary",
         .access = Access::Bearer,
         .roles = kDischargers,
         .handler =
             [service](const httplib::Request& req, httplib::Response& res, const AuthUser& user) {
                 const std::string id = path_id(req);
                 service->save_summary(user, id, parse_body(req));
                 // The summary is read again because the stored row supplies what the body lacks,
                 // such as the id and the status. The save has just succeeded, so the optional
                 // holds a value.
                 send_json(res, 200, to_json(*service->summary(user, id), id));
             }},
        {.method = Method::Post,
         .path = base + "/summary/finalize",
         .access = Access::Bearer,
         .roles = kDischargers,
         .handler =
             [service](const httplib::Request& req, httplib::Response& res, const AuthUser& user) {
                 const std::string id = path_id(req);
                 send_json(res, 200, to_json(service->finalize_summary(user, id), id));
             }},
        {.method = Method::Get,
         .path = base + "/summary/pdf",
         .access = Access::Bearer,
         .roles = kDischargers,
         .handler =
             [service](const httplib::Request& req, httplib::Response& res, const AuthUser& user) {
                 // Rendered before the response is touched, so a refusal leaves no PDF headers
                 // behind.
                 const std::string pdf = service->summary_pdf(user, path_id(req));
                 res.status = 200;
                 res.set_header("Content-Disposition",
                                "inline; filename=\"discharge-summary.pdf\"");
                 // The document holds a patient's clinical details, so caches are told not to keep
                 // it.
                 res.set_header("Cache-Control", "no-store");
                 res.set_content(pdf, "application/pdf");
             }},
        {.method = Method::Post,
         .path = base + "/initiate",
         .access = Access::Bearer,
         .roles = kDischargers,
         .handler =
             [service](const httplib::Request& req, httplib::Response& res, const AuthUser& user) {
                 service->initiate(user, path_id(req), parse_body(req));
                 // The status can be a constant, because the service throws unless the stay has
                 // just been discharged.
                 send_json(res, 200, {{"success", true}, {"status", "DISCHARGED"}});
             }},
    };
    return module;
}

}  // namespace velkor::discharge
