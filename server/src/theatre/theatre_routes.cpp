/*
 * Maps the theatre's HTTP routes to TheatreService and its Schedule results to JSON. Listing and
 * booking have handlers of their own, while the four changes to an existing booking share one
 * built by write. All routes need a bearer login and one of the roles in kTheatreStaff. Each
 * change answers with the full booking as the service returned it, so a client can replace its
 * copy without asking again.
 */
#include "theatre/theatre_routes.hpp"

#include <memory>

#include "shared/body_readers.hpp"
#include "shared/json_io.hpp"
#include "theatre/theatre_service.hpp"

namespace velkor::theatre {

namespace {

constexpr const char* kSchedules = "/zuruvav/ot/schedules";
// The group captures the booking id. It admits no slash, so a suffix such as /status cannot become
// part of the id.
constexpr const char* kOne = "/zuruvav/ot/schedules/([A-Za-z0-9_-]+)";

// An absent value is sent as null, so the key is present in every answer.
Json optional_json(const std::optional<std::string>& value) {
    return value ? Json(*value) : Json(nullptr);
}

Json to_json(const Schedule& s) {
    // Starting from an explicit array makes an empty team appear as [] and not as null.
    Json team = Json::array();
    for (const auto& m : s.team) {
        team.push_back({{"id", m.id},
                        {"role", m.role},
                        {"staff_user_id", m.staff_user_id},
                        {"name", m.name},
                        {"staff_role", m.staff_role}});
    }
    // Stays null until a checklist has been saved, so clients can tell "not filled in yet" from
    // four times false.
    Json checklist = nullptr;
    if (s.pre_op_checklist) {
        checklist = {{"consent_signed", s.pre_op_checklist->consent_signed},
                     {"fasting_confirmed", s.pre_op_checklist->fasting_confirmed},
                     {"site_marked", s.pre_op_checklist->site_marked},
                     {"blood_arranged", s.pre_op_checklist->blood_arranged}};
    }
    return {{"id", s.id},
            {"ward_id", s.ward_id},
            {"ward_name", s.ward_name},
            {"admission_id", optional_json(s.admission_id)},
            {"opd_visit_id", optional_json(s.opd_visit_id)},
            {"patient_id", s.patient_id},
            {"patient_first", s.patient_first},
            {"patient_last", s.patient_last},
            {"uhid", s.uhid},
            {"surgeon_id", s.surgeon_id},
            {"surgeon_first", s.surgeon_first},
            {"surgeon_last", s.surgeon_last},
            {"anaesthetist_id", optional_json(s.anaesthetist_id)},
            {"anaesthetist_name", optional_json(s.anaesthetist_name)},
            {"procedure_name", s.procedure_name},
            {"procedure_code", s.procedure_code},
            {"ot_type", s.ot_type},
            {"ot_grade", s.ot_grade},
            {"anaesthesia_type", s.anaesthesia_type},
            {"scheduled_at", s.scheduled_at},
            {"estimated_duration_mins", s.estimated_duration_mins},
            {"status", s.status},
            {"pre_op_checklist", checklist},
            {"post_op_notes", s.post_op_notes},
            {"started_at", optional_json(s.started_at)},
            {"started_by_name", optional_json(s.started_by_name)},
            {"completed_at", optional_json(s.completed_at)},
            {"cancellation_reason", optional_json(s.cancellation_reason)},
            {"cancelled_at", optional_json(s.cancelled_at)},
            {"team", team}};
}

using Action = Schedule (TheatreService::*)(const AuthUser&, const std::string&, const Json&);

// Works for any service method with the Action signature: user, booking id and body in, updated
// Schedule out. The suffix follows kOne, so "/cancel" yields the path of one booking's
// cancellation.
Route write(const std::shared_ptr<TheatreService>& service, Method method,
            const std::string& suffix, Action action) {
    return {.method = method,
            .path = std::string(kOne) + suffix,
            .access = Access::Bearer,
            .roles = kTheatreStaff,
            .handler = [service, action](const httplib::Request& req, httplib::Response& res,
                                         const AuthUser& user) {
                // The action is a pointer to a member function, hence the call through .* on the
                // service. If reading the body or the action throws, the line that sends the 200
                // is not reached.
                const Schedule s = ((*service).*action)(user, path_id(req), parse_body(req));
                send_json(res, 200, to_json(s));
            }};
}

}  // namespace

Module make_theatre_module(db::Database& database, EventBus& events) {
    // Each handler captures a copy of this pointer, which keeps the service alive as long as the
    // routes. The database and the event bus are passed in by reference and belong to the caller.
    auto service = std::make_shared<TheatreService>(database, events);
    Module module{.name = "theatre", .prefixes = {{"zuruvav"}}, .routes = {}};
    module.routes = {
        {.method = Method::Get,
         .path = kSchedules,
         .access = Access::Bearer,
         .roles = kTheatreStaff,
         .handler =
             [service](const httplib::Request& req, httplib::Response& res, const AuthUser& user) {
                 Json list = Json::array();
                 // The date goes to the service as an optional, so a request without one is
                 // decided there and not here.
                 for (const auto& s : service->day(user, query_param(req, "date"))) {
                     list.push_back(to_json(s));
                 }
                 send_json(res, 200, {{"schedules", list}});
             }},
        {.method = Method::Post,
         .path = kSchedules,
         .access = Access::Bearer,
         .roles = kTheatreStaff,
         .handler =
             [service](const httplib::Request& req, httplib::Response& res, const AuthUser& user) {
                 // Booking creates a record and so answers 201, unlike the changes built by write,
                 // which answer 200.
                 send_json(res, 201, to_json(service->book(user, parse_body(req))));
             }},
        write(service, Method::Patch, "/status", &TheatreService::change_status),
        write(service, Method::Patch, "/cancel", &TheatreService::cancel),
        write(service, Method::Patch, "/checklist", &TheatreService::save_checklist),
        write(service, Method::Put, "/post-op", &TheatreService::save_post_op),
    };
    return module;
}

}  // namespace velkor::theatre
