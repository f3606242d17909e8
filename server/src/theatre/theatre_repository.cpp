/*
 * Stores and reads theatre bookings, their teams, checklists and notes. Reads go through one
 * shared SELECT, schedule_of turns the row into a Schedule, and team_of adds the team with a
 * second query. The lookup methods supply the facts a booking is checked against before insert
 * writes it. Status changes put the expected state into the UPDATE itself, so their result tells
 * whether the booking was still in that state.
 */
#include "theatre/theatre_repository.hpp"

#include "db/row.hpp"
#include "shared/clock.hpp"
#include "shared/ids.hpp"

namespace velkor::theatre {

namespace {

// Ward, patient and surgeon are inner joins, so a booking lacking one of those rows would vanish
// from the results. The anaesthetist and the person who started the case may be absent and are
// therefore left joined. Callers append their WHERE clause directly, so it has to begin with a
// space.
constexpr const char* kSelect =
    "SELECT s.*, w.name AS ward_name, p.first_name AS patient_first,"
    " p.last_name AS patient_last, p.mrn AS uhid, su.name AS surgeon_name,"
    " an.name AS anaesthetist_name, st.name AS started_by_name"
    " FROM ot_schedules s JOIN wards w ON w.id = s.ward_id"
    " JOIN patients p ON p.id = s.patient_id"
    " JOIN staff_users su ON su.id = s.surgeon_id"
    " LEFT JOIN staff_users an ON an.id = s.anaesthetist_id"
    " LEFT JOIN staff_users st ON st.id = s.started_by";

// For members that are plain strings: a null column becomes an empty string. Columns whose absence
// must stay visible are read with db::text_column instead.
std::string text(const db::Json& row, const char* key) {
    return db::text_column(row, key).value_or("");
}

// Staff accounts hold one name; the schedule shows it as first and last.
std::pair<std::string, std::string> split_name(const std::string& name) {
    // Only the first space splits, so "Asha Rao Patil" gives "Asha" and "Rao Patil". A single word
    // becomes the first name with an empty last name.
    const auto space = name.find(' ');
    if (space == std::string::npos) return {name, ""};
    return {name.substr(0, space), name.substr(space + 1)};
}

// Expects a row from kSelect, since it reads the aliases defined there. The team is left empty for
// the caller to fill in.
Schedule schedule_of(const db::Json& r) {
    Schedule s;
    s.id = text(r, "id");
    s.ward_id = text(r, "ward_id");
    s.ward_name = text(r, "ward_name");
    s.admission_id = db::text_column(r, "admission_id");
    s.opd_visit_id = db::text_column(r, "opd_visit_id");
    s.patient_id = text(r, "patient_id");
    s.patient_first = text(r, "patient_first");
    s.patient_last = text(r, "patient_last");
    s.uhid = text(r, "uhid");
    s.surgeon_id = text(r, "surgeon_id");
    std::tie(s.surgeon_first, s.surgeon_last) = split_name(text(r, "surgeon_name"));
    s.anaesthetist_id = db::text_column(r, "anaesthetist_id");
    s.anaesthetist_name = db::text_column(r, "anaesthetist_name");
    s.procedure_name = text(r, "procedure_name");
    s.procedure_code = text(r, "procedure_code");
    s.ot_type = text(r, "ot_type");
    s.ot_grade = text(r, "ot_grade");
    s.anaesthesia_type = text(r, "anaesthesia_type");
    s.scheduled_at = text(r, "scheduled_at");
    s.estimated_duration_mins = db::int_column(r, "estimated_duration_mins");
    s.status = text(r, "status");
    // The time of the last save tells a checklist that was never saved from one saved with all
    // four boxes unticked. The first stays empty, the second is four times false.
    if (db::text_column(r, "checklist_updated_at")) {
        s.pre_op_checklist =
            Checklist{.consent_signed = db::int_column(r, "consent_signed") == 1,
                      .fasting_confirmed = db::int_column(r, "fasting_confirmed") == 1,
                      .site_marked = db::int_column(r, "site_marked") == 1,
                      .blood_arranged = db::int_column(r, "blood_arranged") == 1};
    }
    s.post_op_notes = text(r, "post_op_notes");
    s.started_at = db::text_column(r, "started_at");
    s.started_by_name = db::text_column(r, "started_by_name");
    s.completed_at = db::text_column(r, "completed_at");
    s.cancellation_reason = db::text_column(r, "cancellation_reason");
    s.cancelled_at = db::text_column(r, "cancelled_at");
    return s;
}

}  // namespace

// Rows come in rowid order, which follows the order in which insert added the members. An unknown
// schedule gives an empty list.
std::vector<TeamMember> TheatreRepository::team_of(const std::string& schedule_id) {
    std::vector<TeamMember> team;
    for (const auto& r :
         m_db.query("SELECT t.id, t.role, t.staff_user_id, u.name, u.role AS staff_role"
                    " FROM ot_team_members t JOIN staff_users u ON u.id = t.staff_user_id"
                    " WHERE t.schedule_id = ? ORDER BY t.rowid",
                    {schedule_id})) {
        team.push_back({.id = text(r, "id"),
                        .role = text(r, "role"),
                        .staff_user_id = text(r, "staff_user_id"),
                        .name = text(r, "name"),
                        .staff_role = text(r, "staff_role")});
    }
    return team;
}

// The bounds work on plain text because a string sorts after its own prefix: a bare date comes
// before the same date followed by T00:00, and T23:59 of that day still comes before the next
// date. Bookings at the same time are ordered by when they were created.
std::vector<Schedule> TheatreRepository::day(const std::string& facility_id,
                                             const std::string& date) {
    // Wall times are text that sorts as time; a day is [date, next date).
    const auto rows =
        m_db.query(std::string(kSelect) +
                       " WHERE s.facility_id = ? AND s.scheduled_at >= ?"
                       " AND s.scheduled_at < ? ORDER BY s.scheduled_at, s.created_at",
                   {facility_id, date, clock::add_days(date, 1)});
    std::vector<Schedule> list;
    list.reserve(rows.size());
    for (const auto& r : rows) {
        list.push_back(schedule_of(r));
        // The team is loaded with a separate query for each booking, so a day with 12 bookings
        // takes 13 queries.
        list.back().team = team_of(list.back().id);
    }
    return list;
}

// A booking of another facility gives nullopt, the same as an unknown id.
std::optional<Schedule> TheatreRepository::find(const std::string& facility_id,
                                                const std::string& id) {
    const auto row = m_db.query_one(std::string(kSelect) + " WHERE s.facility_id = ? AND s.id = ?",
                                    {facility_id, id});
    if (!row) return std::nullopt;
    Schedule s = schedule_of(*row);
    s.team = team_of(s.id);
    return s;
}

// False covers a missing ward, one of another facility, one of another type and an inactive one;
// the caller cannot tell these apart.
bool TheatreRepository::is_active_ot_ward(const std::string& facility_id,
                                          const std::string& ward_id) {
    return m_db
        .query_one(
            "SELECT 1 FROM wards WHERE id = ? AND facility_id = ? AND ward_type = 'OT'"
            " AND is_active = 1",
            {ward_id, facility_id})
        .has_value();
}

std::optional<std::string> TheatreRepository::active_staff_role(const std::string& facility_id,
                                                                const std::string& user_id) {
    const auto row = m_db.query_one(
        "SELECT role FROM staff_users WHERE id = ? AND facility_id = ? AND is_active = 1",
        {user_id, facility_id});
    // The role is returned as the text stored in the table. Empty means that the user is unknown,
    // inactive or from another facility.
    return row ? db::text_column(*row, "role") : std::nullopt;
}

std::optional<std::string> TheatreRepository::admitted_patient(const std::string& facility_id,
                                                               const std::string& admission_id) {
    // The status condition means that an admission which has ended yields no patient, so it cannot
    // supply one for a booking.
    const auto row = m_db.query_one(
        "SELECT patient_id FROM admissions WHERE id = ? AND facility_id = ? AND status = 'ACTIVE'",
        {admission_id, facility_id});
    return row ? db::text_column(*row, "patient_id") : std::nullopt;
}

std::optional<std::string> TheatreRepository::daycare_patient(const std::string& facility_id,
                                                              const std::string& visit_id) {
    // The same rule as the daycare list: the visit is still open.
    const auto row = m_db.query_one(
        "SELECT a.patient_id FROM daycare_admissions a JOIN opd_visits v ON v.id = a.visit_id"
        " WHERE a.visit_id = ? AND a.facility_id = ? AND v.visit_status IN "
        "('WAITING','IN_PROGRESS')",
        {visit_id, facility_id});
    return row ? db::text_column(*row, "patient_id") : std::nullopt;
}

// The patient is passed separately because Booking names only an admission or a visit;
// admitted_patient and daycare_patient turn those into a patient id. The status is fixed to
// SCHEDULED, and one timestamp serves as both creation and update time.
void TheatreRepository::insert(const std::string& id, const std::string& facility_id,
                               const Booking& b, const std::string& patient_id,
                               const std::string& user_id, const std::string& now) {
    m_db.run(
        "INSERT INTO ot_schedules (id, facility_id, ward_id, admission_id, opd_visit_id,"
        " patient_id, surgeon_id, anaesthetist_id, procedure_name, procedure_code, ot_type,"
        " ot_grade, anaesthesia_type, scheduled_at, estimated_duration_mins, status, created_by,"
        " created_at, updated_at)"
        " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'SCHEDULED', ?, ?, ?)",
        {id, facility_id, b.ward_id, db::text_or_null(b.admission_id),
         db::text_or_null(b.opd_visit_id), patient_id, b.surgeon_id,
         db::text_or_null(b.anaesthetist_id), b.procedure_name, b.procedure_code, b.ot_type,
         b.ot_grade, b.anaesthesia_type, b.scheduled_at, b.estimated_duration_mins, user_id, now,
         now});
    // The schedule row goes in first because the members refer to its id. These are several
    // statements, so only a surrounding transaction keeps a failure halfway from leaving a booking
    // with part of its team. The order of the vector is the order team_of returns later.
    for (const auto& member : b.team) {
        m_db.run(
            "INSERT INTO ot_team_members (id, schedule_id, role, staff_user_id)"
            " VALUES (?, ?, ?, ?)",
            {ids::new_id(), id, member.role, member.staff_user_id});
    }
}

bool TheatreRepository::move_status(const std::string& id, const std::string& from,
                                    const std::string& to, const std::string& user_id,
                                    const std::string& now) {
    // A start records the time and the user. The old status in the WHERE clause makes check and
    // change one step: if two requests both try to move a booking from SCHEDULED, the first
    // changes one row and the second none, so it gets false.
    if (to == "IN_PROGRESS") {
        return m_db.run(
                   "UPDATE ot_schedules SET status = ?, started_at = ?, started_by = ?,"
                   " updated_at = ? WHERE id = ? AND status = ?",
                   {to, now, user_id, now, id, from}) == 1;
    }
    // Any target other than IN_PROGRESS comes here and stamps completed_at; user_id is not stored
    // in this case. Cancelling has its own method with its own columns.
    return m_db.run(
               "UPDATE ot_schedules SET status = ?, completed_at = ?, updated_at = ?"
               " WHERE id = ? AND status = ?",
               {to, now, now, id, from}) == 1;
}

bool TheatreRepository::cancel(const std::string& id, const std::string& reason,
                               const std::string& now) {
    // A booking in any other status, such as one already cancelled, matches no row. The result is
    // then false and the first reason and time stay in place.
    return m_db.run(
               "UPDATE ot_schedules SET status = 'CANCELLED', cancellation_reason = ?,"
               " cancelled_at = ?, updated_at = ? WHERE id = ?"
               " AND status IN ('SCHEDULED','IN_PROGRESS')",
               {reason, now, now, id}) == 1;
}

void TheatreRepository::save_checklist(const std::string& id, const Checklist& c,
                                       const std::string& now) {
    // All four flags are overwritten, so the caller must pass the whole checklist and not just the
    // changed boxes. Setting checklist_updated_at is what makes schedule_of return a checklist
    // from then on.
    m_db.run(
        "UPDATE ot_schedules SET consent_signed = ?, fasting_confirmed = ?, site_marked = ?,"
        " blood_arranged = ?, checklist_updated_at = ?, updated_at = ? WHERE id = ?",
        {std::int64_t{c.consent_signed}, std::int64_t{c.fasting_confirmed},
         std::int64_t{c.site_marked}, std::int64_t{c.blood_arranged}, now, now, id});
}

void TheatreRepository::save_post_op(const std::string& id, const std::string& notes,
                                     const std::string& now) {
    // The new notes replace the old ones. The statement does not look at the status, so any rule
    // about when notes may be written belongs to the caller.
    m_db.run("UPDATE ot_schedules SET post_op_notes = ?, updated_at = ? WHERE id = ?",
             {notes, now, id});
}

}  // namespace velkor::theatre
