/*
 * Books operation theatre cases and moves them from SCHEDULED to IN_PROGRESS to COMPLETED, with
 * cancellation, a pre-op checklist and post-op notes alongside. Each write checks the shape of its
 * body before it touches the database. It then opens a transaction that checks the rules against
 * stored rows, writes, adds an audit entry and reads the case back for the caller. The event that
 * makes open screens reload goes out only after that transaction has been committed and closed.
 */
#include "theatre/theatre_service.hpp"

#include <array>
#include <regex>

#include "audit/audit_log.hpp"
#include "facilities/facility_repository.hpp"
#include "shared/body_readers.hpp"
#include "shared/clock.hpp"
#include "shared/facility_day.hpp"
#include "shared/http_error.hpp"
#include "shared/ids.hpp"
#include "theatre/theatre_repository.hpp"

namespace velkor::theatre {

namespace {

// Open schedules and the in-patient home watch the bed-map stream of their facility.
constexpr const char* kTopic = "beds";
// The refusal text in parse_booking repeats this number, so the two change together.
constexpr std::size_t kMaxTeam = 20;
// Compared with utf8_length, not with the string's byte size; the refusal text in save_post_op
// repeats the number.
constexpr std::size_t kMaxNotes = 10000;

// The comparison is exact and case-sensitive: "elective" does not match "ELECTIVE".
bool one_of(const std::string& value, std::initializer_list<const char*> allowed) {
    for (const char* a : allowed) {
        if (value == a) return true;
    }
    return false;
}

// The fallback goes through the same check as a given value, so it must itself be in `allowed`;
// otherwise every request that leaves the field out would be refused.
std::string enum_field(const Json& body, const std::string& key, const std::string& fallback,
                       std::initializer_list<const char*> allowed, const char* message) {
    const std::string value = optional_field(body, key, 30).value_or(fallback);
    if (!one_of(value, allowed)) throw BadRequest(message);
    return value;
}

// Looks the case up within the user's facility, so an id from elsewhere gets the same answer as an
// unknown one. The repository's update calls take the bare id with no facility, so this call has
// to come before them.
Schedule require(TheatreRepository& repository, const AuthUser& user, const std::string& id) {
    auto schedule = repository.find(user.facility_id, id);
    if (!schedule) throw NotFound("OT schedule not found");
    return *schedule;
}

// The checklist items not ticked, by their field names; all of them before a first save.
Json unchecked_items(const Schedule& s) {
    const Checklist c = s.pre_op_checklist.value_or(Checklist{});
    Json open = Json::array();
    const std::array<std::pair<const char*, bool>, 4> items{
        {{"consent_signed", c.consent_signed},
         {"fasting_confirmed", c.fasting_confirmed},
         {"site_marked", c.site_marked},
         {"blood_arranged", c.blood_arranged}}};
    // With only consent_signed and site_marked ticked, the result is ["fasting_confirmed",
    // "blood_arranged"]; with all four ticked it is an empty array, not null.
    for (const auto& [key, ticked] : items) {
        if (!ticked) open.push_back(key);
    }
    return open;
}

// Passes through the caller's own request body (never a temporary).
const Json& object_body(const Json& body) {
    if (!body.is_object()) throw BadRequest("The body must be a JSON object");
    return body;  // NOLINT(bugprone-return-const-ref-from-parameter)
}

}  // namespace

bool is_wall_time(const std::string& text) {
    // The pattern bounds the clock part to 00:00 through 23:59 but only counts the digits of the
    // date, so the captured date is checked against the calendar as well. 2025-02-30T09:15 matches
    // the pattern and fails on the date; 2025-02-28T24:00 already fails the pattern.
    static const std::regex pattern(R"(^(\d{4}-\d{2}-\d{2})T([01]\d|2[0-3]):[0-5]\d(:[0-5]\d)?$)");
    std::smatch match;
    return std::regex_match(text, match, pattern) && clock::is_valid_date(match[1].str());
}

// Works on the body alone; whether the ids belong to a usable ward, staff member or patient is
// settled later in book. On return exactly one of admission_id and opd_visit_id is set, and book
// relies on that when it dereferences them.
Booking parse_booking(const Json& input) {
    const Json& body = object_body(input);
    Booking b;
    b.admission_id = optional_field(body, "admission_id", 64);
    b.opd_visit_id = optional_field(body, "opd_visit_id", 64);
    if (b.admission_id && b.opd_visit_id) {
        throw BadRequest("Book either an admitted patient or a daycare visit, not both");
    }
    if (!b.admission_id && !b.opd_visit_id) {
        throw BadRequest("Choose the patient: an admitted patient or a daycare visit");
    }
    b.ward_id = text_field(body, "ward_id", 64);
    b.surgeon_id = text_field(body, "surgeon_id", 64);
    b.anaesthetist_id = optional_field(body, "anaesthetist_id", 64);
    b.procedure_name = text_field(body, "procedure_name", 200);
    b.procedure_code = optional_field(body, "procedure_code", 20).value_or("");
    // Left out, the three choices become ELECTIVE, MAJOR and GENERAL; a value outside its list is
    // refused, never replaced by the default.
    b.ot_type = enum_field(body, "ot_type", "ELECTIVE", {"ELECTIVE", "EMERGENCY"},
                           "ot_type must be ELECTIVE or EMERGENCY");
    b.ot_grade = enum_field(body, "ot_grade", "MAJOR", {"MINOR", "MAJOR", "SUPER_MAJOR"},
                            "ot_grade must be MINOR, MAJOR or SUPER_MAJOR");
    b.anaesthesia_type =
        enum_field(body, "anaesthesia_type", "GENERAL", {"GENERAL", "LOCAL", "SPINAL"},
                   "anaesthesia_type must be GENERAL, LOCAL or SPINAL");
    // 19 is the length of the longest accepted form, YYYY-MM-DDTHH:MM:SS; without seconds the text
    // has 16 characters.
    b.scheduled_at = text_field(body, "scheduled_at", 19);
    if (!is_wall_time(b.scheduled_at)) {
        throw BadRequest("scheduled_at must be a local date and time (YYYY-MM-DDTHH:MM)");
    }
    const auto duration = body.find("estimated_duration_mins");
    if (duration != body.end() && !duration->is_null()) {
        // The type test has to come first, because get would cut 45.5 down to 45. As written,
        // 45.5, "45" and 0 are all refused, while a missing or null duration leaves the Booking's
        // initial value in place.
        if (!duration->is_number_integer() || duration->get<std::int64_t>() < 1 ||
            duration->get<std::int64_t>() > kMaxDurationMins) {
            throw BadRequest("estimated_duration_mins must be a whole number from 1 to 1440");
        }
        b.estimated_duration_mins = duration->get<std::int64_t>();
    }
    const auto team = body.find("team");
    if (team != body.end() && !team->is_null()) {
        if (!team->is_array()) throw BadRequest("team must be a list");
        if (team->size() > kMaxTeam) throw BadRequest("At most 20 team members");
        for (const auto& m : *team) {
            if (!m.is_object()) throw BadRequest("Each team member must be an object");
            TeamMember member;
            member.role =
                enum_field(m, "role", "ASSISTANT",
                           {"ASSISTANT", "SCRUB_NURSE", "CIRCULATING_NURSE", "TECHNICIAN"},
                           "A team member's role must be ASSISTANT, SCRUB_NURSE, CIRCULATING_NURSE "
                           "or TECHNICIAN");
            // A row without a staff member refuses the whole booking; it is not skipped, so the
            // stored team matches what was sent.
            const auto staff = optional_field(m, "staff_user_id", 64);
            if (!staff) throw BadRequest("Choose the staff member of every team row");
            member.staff_user_id = *staff;
            b.team.push_back(member);
        }
    }
    return b;
}

// The event names no case, only that something changed, so receivers have to fetch again. Callers
// run this after the transaction's block has closed; sent earlier, it could prompt a reload that
// still reads the old rows.
void TheatreService::changed(const std::string& facility_id) {
    m_events.publish(facility_id, kTopic, {{"type", "OT_SCHEDULE_UPDATED"}});
}

std::vector<Schedule> TheatreService::day(const AuthUser& user,
                                          const std::optional<std::string>& date) {
    auto& connection = m_database.connection();
    if (date && !clock::is_valid_date(*date)) {
        throw BadRequest("date must be a calendar date (YYYY-MM-DD)");
    }
    // Today is resolved for the user's facility, since the calendar day can differ between time
    // zones at the same instant.
    const std::string day = date ? *date : facility_today(connection, user.facility_id);
    return TheatreRepository(connection).day(user.facility_id, day);
}

Schedule TheatreService::book(const AuthUser& user, const Json& body) {
    const Booking booking = parse_booking(body);
    auto& connection = m_database.connection();
    TheatreRepository repository(connection);
    const std::string id = ids::new_id();
    Schedule booked;
    {
        // The lookups, the insert and the audit entry share one transaction, and any refusal below
        // throws before commit() is reached.
        db::Transaction tx(connection);
        if (!repository.is_active_ot_ward(user.facility_id, booking.ward_id)) {
            throw BadRequest("ward_id must be an active OT ward of this facility");
        }
        // The role comes back as an optional, and an empty one also differs from "DOCTOR". An
        // unknown surgeon and an active nurse therefore get the same refusal.
        if (repository.active_staff_role(user.facility_id, booking.surgeon_id) != "DOCTOR") {
            throw BadRequest("The surgeon must be an active doctor of this facility");
        }
        if (booking.anaesthetist_id &&
            repository.active_staff_role(user.facility_id, *booking.anaesthetist_id) != "DOCTOR") {
            throw BadRequest("The anaesthetist must be an active doctor of this facility");
        }
        for (const auto& member : booking.team) {
            // Here only the presence of a role counts, not which one: the member's role in the
            // team was chosen in the body and is not compared with the staff role.
            if (!repository.active_staff_role(user.facility_id, member.staff_user_id)) {
                throw BadRequest("Every team member must be an active staff user of this facility");
            }
        }
        // parse_booking left exactly one id set, so when admission_id is empty, opd_visit_id holds
        // a value and can be dereferenced.
        const auto patient =
            booking.admission_id
                ? repository.admitted_patient(user.facility_id, *booking.admission_id)
                : repository.daycare_patient(user.facility_id, *booking.opd_visit_id);
        if (!patient) {
            throw BadRequest(booking.admission_id
                                 ? "admission_id must be an active admission of this facility"
                                 : "opd_visit_id must be a visit on today's daycare list");
        }
        // The patient stored with the booking is the one found through the admission or visit, not
        // something the body states directly.
        repository.insert(id, user.facility_id, booking, *patient, user.id, clock::now_iso());
        audit::record(connection, user,
                      {.action = "ot.schedule_create",
                       .entity_type = "ot_schedule",
                       .entity_id = id,
                       .details = {{"ward_id", booking.ward_id},
                                   {"scheduled_at", booking.scheduled_at},
                                   {"procedure_name", booking.procedure_name},
                                   {"team", booking.team.size()}}});
        // Read back before the commit, so the caller gets the case as stored, not an echo of the
        // request.
        booked = require(repository, user, id);
        tx.commit();
    }
    changed(user.facility_id);
    return booked;
}

// Moves a case exactly one step forward. The required earlier state is derived from the requested
// one, so steps cannot be skipped, repeated or undone here.
Schedule TheatreService::change_status(const AuthUser& user, const std::string& id,
                                       const Json& body) {
    const std::string status = text_field(object_body(body), "status", 30);
    if (!one_of(status, {"IN_PROGRESS", "COMPLETED"})) {
        throw BadRequest("status must be IN_PROGRESS or COMPLETED; a cancellation needs a reason");
    }
    // Asking for COMPLETED requires IN_PROGRESS. A case still SCHEDULED fails the comparison below
    // with "A SCHEDULED procedure cannot be set to COMPLETED".
    const std::string from = status == "IN_PROGRESS" ? "SCHEDULED" : "IN_PROGRESS";
    auto& connection = m_database.connection();
    TheatreRepository repository(connection);
    Schedule updated;
    {
        db::Transaction tx(connection);
        const Schedule current = require(repository, user, id);
        // The state is tested on the row just read and `from` is handed to move_status too; a
        // false result from that call ends in the same conflict.
        if (current.status != from ||
            !repository.move_status(id, from, status, user.id, clock::now_iso())) {
            throw Conflict("A " + current.status + " procedure cannot be set to " + status);
        }
        // `current` was read before the move, so for a start the entry lists the checks that were
        // open at that moment.
        Json details = {{"from", from}, {"to", status}};
        // A start with checks still open is allowed (the desk asked first) and recorded as such.
        if (status == "IN_PROGRESS") details["unchecked"] = unchecked_items(current);
        audit::record(connection, user,
                      {.action = "ot.schedule_status",
                       .entity_type = "ot_schedule",
                       .entity_id = id,
                       .details = details});
        updated = require(repository, user, id);
        tx.commit();
    }
    changed(user.facility_id);
    return updated;
}

Schedule TheatreService::cancel(const AuthUser& user, const std::string& id, const Json& body) {
    const auto reason = optional_field(object_body(body), "cancellation_reason", 500);
    if (!reason) throw BadRequest("A cancellation reason is required");
    auto& connection = m_database.connection();
    TheatreRepository repository(connection);
    Schedule updated;
    {
        db::Transaction tx(connection);
        // Read first for the facility check, and because the conflict text and the audit entry
        // need the state before cancellation. Whether the case may be cancelled is decided by the
        // result of repository.cancel, not by a comparison here.
        const Schedule current = require(repository, user, id);
        if (!repository.cancel(id, *reason, clock::now_iso())) {
            throw Conflict("A " + current.status + " procedure cannot be cancelled");
        }
        audit::record(connection, user,
                      {.action = "ot.schedule_cancel",
                       .entity_type = "ot_schedule",
                       .entity_id = id,
                       .details = {{"from", current.status}, {"reason", *reason}}});
        updated = require(repository, user, id);
        tx.commit();
    }
    changed(user.facility_id);
    return updated;
}

Schedule TheatreService::save_checklist(const AuthUser& user, const std::string& id,
                                        const Json& input) {
    const Json& body = object_body(input);
    Checklist checklist;
    // Each key is paired with a pointer into the local `checklist`, so the loop below both
    // validates and fills it. A new item needs a row here, one in the audit details and one in
    // unchecked_items.
    const std::pair<const char*, bool*> items[] = {
        {"consent_signed", &checklist.consent_signed},
        {"fasting_confirmed", &checklist.fasting_confirmed},
        {"site_marked", &checklist.site_marked},
        {"blood_arranged", &checklist.blood_arranged}};
    for (const auto& [key, value] : items) {
        const auto it = body.find(key);
        // All four answers are needed on every save, because the checklist is written as a whole.
        // A body with only consent_signed is refused at fasting_confirmed; a missing answer is not
        // taken as false.
        if (it == body.end() || !it->is_boolean()) {
            throw BadRequest(std::string("Field '") + key + "' must be true or false");
        }
        *value = it->get<bool>();
    }
    auto& connection = m_database.connection();
    TheatreRepository repository(connection);
    Schedule updated;
    {
        db::Transaction tx(connection);
        const Schedule current = require(repository, user, id);
        // The checklist records what was checked before the operation: once the case is
        // completed, ticking a box would only make a record look compliant after the fact.
        if (current.status == "COMPLETED") {
            throw Conflict("The checklist of a completed procedure can no longer be changed");
        }
        repository.save_checklist(id, checklist, clock::now_iso());
        audit::record(connection, user,
                      {.action = "ot.checklist_update",
                       .entity_type = "ot_schedule",
                       .entity_id = id,
                       .details = {{"consent_signed", checklist.consent_signed},
                                   {"fasting_confirmed", checklist.fasting_confirmed},
                                   {"site_marked", checklist.site_marked},
                                   {"blood_arranged", checklist.blood_arranged}}});
        updated = require(repository, user, id);
        tx.commit();
    }
    changed(user.facility_id);
    return updated;
}

Schedule TheatreService::save_post_op(const AuthUser& user, const std::string& id,
                                      const Json& input) {
    const Json& body = object_body(input);
    const auto notes = optional_text(body, "post_op_notes");
    if (!notes) throw BadRequest("Field 'post_op_notes' is required");
    if (utf8_length(*notes) > kMaxNotes) {
        throw BadRequest("Field 'post_op_notes' must be at most 10000 characters");
    }
    auto& connection = m_database.connection();
    TheatreRepository repository(connection);
    Schedule updated;
    {
        db::Transaction tx(connection);
        const Schedule current = require(repository, user, id);
        // COMPLETED is accepted as well, so notes can still be written after the operation has
        // ended; a case that is SCHEDULED gets the conflict.
        if (!one_of(current.status, {"IN_PROGRESS", "COMPLETED"})) {
            throw Conflict("Post-op notes can be written once the procedure has started");
        }
        repository.save_post_op(id, *notes, clock::now_iso());
        // The entry records only the length of the notes, which keeps the clinical text itself out
        // of the audit details.
        audit::record(connection, user,
                      {.action = "ot.post_op_notes",
                       .entity_type = "ot_schedule",
                       .entity_id = id,
                       .details = {{"length", utf8_length(*notes)}}});
        updated = require(repository, user, id);
        tx.commit();
    }
    changed(user.facility_id);
    return updated;
}

}  // namespace velkor::theatre
