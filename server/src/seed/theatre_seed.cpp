/*
 * Inserts two sets of demo rows for one facility: a finalised bill with a discharge summary for a
 * patient already admitted, and a theatre list built from a fixed table of cases.
 * seed_theatre_demo turns its time point into one ISO text and hands it to both steps, so their
 * rows share one stamp. Neither step creates patients, admissions or wards; each looks them up and
 * passes over what it does not find. Admissions are matched by the exact text of the provisional
 * diagnosis, so rewording a diagnosis in either place silently drops the rows that depend on it.
 */
#include "seed/theatre_seed.hpp"

#include "facilities/facility_repository.hpp"
#include "ipd_billing/account_ledger.hpp"
#include "shared/clock.hpp"
#include "shared/facility_day.hpp"
#include "shared/ids.hpp"

namespace velkor::seed {

namespace {

// Works on a stay that already exists: rent first, then the account, then the summary. The
// admissions row is not updated, so the stay remains ACTIVE, which is what makes the discharge
// look half done.
void seed_discharge_in_progress(db::Connection& connection, const std::string& facility_id,
                                const std::string& now) {
    const auto stay = connection.query_one(
        "SELECT id FROM admissions WHERE facility_id = ? AND status = 'ACTIVE'"
        " AND provisional_diagnosis = 'Community-acquired pneumonia'",
        {facility_id});
    // Without the matching stay there is nothing to discharge, so the step ends quietly and the
    // theatre list is still seeded.
    if (!stay) return;
    const std::string admission_id = stay->at("id");
    // The rent up to today is on the bill before it is finalised; the balance is left for the
    // billing desk to collect.
    ipd_billing::accrue_rent(connection, facility_id, admission_id);
    // The status filter lets only a DRAFT or OPEN account become FINAL; an account in another
    // state keeps its own finalising time and user.
    connection.run(
        "UPDATE ipd_accounts SET status = 'FINAL', finalized_at = ?, finalized_by = 'user-admin',"
        " updated_at = ? WHERE admission_id = ? AND status IN ('DRAFT','OPEN')",
        {now, now, admission_id});
    // Medications are stored as JSON text in a single column. The two adjacent raw literals join
    // into one array holding one object, so an edit must keep the comma at the end of the first
    // piece.
    connection.run(
        "INSERT INTO discharge_summaries (id, facility_id, admission_id, final_diagnosis,"
        " hospital_course, discharge_condition, discharge_instructions, diet_advice,"
        " activity_advice, medications, updated_by, created_at, updated_at)"
        " VALUES (?, ?, ?, 'Community-acquired pneumonia, right lower lobe',"
        " 'Treated with IV antibiotics for three days; afebrile for 48 hours.', 'IMPROVED',"
        " 'Complete the antibiotic course. Return if fever or breathlessness recurs.',"
        " 'Normal diet, plenty of fluids', 'Rest for a week; no strenuous work',"
        " ?, 'user-doctor', ?, ?)",
        {ids::new_id(), facility_id, admission_id,
         std::string(R"([{"name":"Amoxicillin-Clavulanate","dose":"625 mg","frequency":"1-0-1",)"
                     R"("duration":"5"}])"),
         now, now});
}

// One row of the theatre list. The pointers refer to string literals, which lets the table be
// constexpr. A null anaesthetist or cancel_reason is stored as SQL NULL, while empty notes or an
// empty code is stored as empty text.
struct SeedCase {
    const char* diagnosis;  // the admitted patient's; null for the first daycare visit
    int day;                // days from today
    const char* time;
    int minutes;
    const char* status;
    const char* procedure;
    const char* code;
    const char* grade;
    const char* type;
    const char* anaesthesia;
    const char* surgeon;
    const char* anaesthetist;
    int checks;  // how many checklist boxes are ticked, in order; -1: never saved
    const char* notes;
    const char* cancel_reason;
};

// Rows are filled by position, and neighbouring fields share a type, so swapping two of them still
// compiles: grade comes before type here, although the insert binds type first. Status, checks and
// cancel_reason must agree by hand; only the start, completion and cancellation times are derived
// from status.
constexpr SeedCase kCases[] = {
    {"Osteoarthritis knee", 0, "08:00", 150, "COMPLETED", "Total knee replacement (right)",
     "0SRC0J9", "SUPER_MAJOR", "ELECTIVE", "SPINAL", "user-doctor-nair", "user-doctor-iyer", 4,
     "Uneventful. Tourniquet time 78 min. Drain in situ; check at 24 h.", nullptr},
    {"Fracture neck of femur", 0, "11:00", 120, "IN_PROGRESS", "Hemiarthroplasty, left hip",
     "0SR90J9", "MAJOR", "EMERGENCY", "SPINAL", "user-doctor-nair", "user-doctor", 4, "", nullptr},
    {"Dengue fever", 0, "12:30", 45, "CANCELLED", "Diagnostic laparoscopy", "", "MINOR", "ELECTIVE",
     "GENERAL", "user-doctor", nullptr, 1, "", "Platelet count 62,000; deferred until recovery"},
    {nullptr, 0, "14:00", 30, "SCHEDULED", "Excision of sebaceous cyst, back", "0JB70ZZ", "MINOR",
     "ELECTIVE", "LOCAL", "user-doctor", nullptr, 2, "", nullptr},
    {"G2P1 in labour", 0, "16:30", 60, "SCHEDULED", "Lower segment caesarean section", "10D00Z1",
     "MAJOR", "EMERGENCY", "SPINAL", "user-doctor-reddy", "user-doctor-iyer", -1, "", nullptr},
    {"Type 2 diabetes mellitus", 1, "09:30", 60, "SCHEDULED", "Debridement of diabetic foot ulcer",
     "0JDR0ZZ", "MINOR", "ELECTIVE", "LOCAL", "user-doctor", nullptr, -1, "", nullptr},
};

// The patient side of a seeded case: the admission with that diagnosis, or a daycare visit.
std::optional<std::pair<std::string, std::string>> case_patient(db::Connection& connection,
                                                                const std::string& facility_id,
                                                                const char* diagnosis) {
    // The first id of the returned pair is an admission id on this path and a visit id on the
    // daycare path below. The caller tells them apart by testing the same diagnosis pointer.
    if (diagnosis) {
        const auto row = connection.query_one(
            "SELECT id, patient_id FROM admissions WHERE facility_id = ? AND status = 'ACTIVE'"
            " AND provisional_diagnosis = ? LIMIT 1",
            {facility_id, std::string(diagnosis)});
        if (!row) return std::nullopt;
        return std::pair{row->at("id").get<std::string>(),
                         row->at("patient_id").get<std::string>()};
    }
    // The earliest admitted daycare patient whose visit is still waiting or in progress; ordering
    // by admission time keeps the choice stable when several qualify.
    const auto row = connection.query_one(
        "SELECT a.visit_id, a.patient_id FROM daycare_admissions a"
        " JOIN opd_visits v ON v.id = a.visit_id WHERE a.facility_id = ?"
        " AND v.visit_status IN ('WAITING','IN_PROGRESS') ORDER BY a.admitted_at LIMIT 1",
        {facility_id});
    if (!row) return std::nullopt;
    return std::pair{row->at("visit_id").get<std::string>(),
                     row->at("patient_id").get<std::string>()};
}

// Today's theatre list (and tomorrow's first case) in the demo's main theatre, in every state,
// with teams and checklists. Past cases belong to the quality indicators' own seed.
void seed_theatre_list(db::Connection& connection, const std::string& facility_id,
                       const std::string& now) {
    const auto ward = connection.query_one(
        "SELECT id FROM wards WHERE facility_id = ? AND ward_type = 'OT' AND is_active = 1"
        " ORDER BY name LIMIT 1",
        {facility_id});
    // Each schedule row carries a ward id, so a facility without an active OT ward gets no list at
    // all.
    if (!ward) return;
    const std::string ward_id = ward->at("id");
    // The list's dates count from the facility's own day, not from the UTC date inside `now`,
    // which can differ around midnight.
    const std::string today = facility_today(connection, facility_id);
    for (const SeedCase& c : kCases) {
        const auto patient = case_patient(connection, facility_id, c.diagnosis);
        // A case without its patient is left out alone; the remaining cases are still inserted.
        if (!patient) continue;
        // Made before the insert because the team rows below refer to the schedule by this id.
        const std::string id = ids::new_id();
        const std::string status = c.status;
        // Turns the count into the four checklist columns, filled in order. With checks = 2, flags
        // 0 and 1 give 1 and flags 2 and 3 give 0; with -1 all four are NULL, which keeps "never
        // saved" apart from "saved with nothing ticked".
        const auto flag = [&c](int n) -> db::Value {
            if (c.checks < 0) return nullptr;
            return std::int64_t{c.checks > n ? 1 : 0};
        };
        // Gives the shared stamp when the condition holds and NULL otherwise, so a COMPLETED case
        // has both a start and a completion time, an IN_PROGRESS one only a start, and a SCHEDULED
        // one neither.
        const auto when = [&](bool set) -> db::Value { return set ? db::Value(now) : nullptr; };
        // Exactly one of admission_id and opd_visit_id is set, chosen by whether the case has a
        // diagnosis. The values must follow the column order; created_by is a literal in the SQL,
        // so it has no entry in the list.
        connection.run(
            "INSERT INTO ot_schedules (id, facility_id, ward_id, admission_id, opd_visit_id,"
            " patient_id, surgeon_id, anaesthetist_id, procedure_name, procedure_code, ot_type,"
            " ot_grade, anaesthesia_type, scheduled_at, estimated_duration_mins, status,"
            " consent_signed, fasting_confirmed, site_marked, blood_arranged,"
            " checklist_updated_at, post_op_notes, started_at, completed_at,"
            " cancellation_reason, cancelled_at, created_by, created_at, updated_at)"
            " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?,"
            " ?, 'user-nurse', ?, ?)",
            {id,
             facility_id,
             ward_id,
             c.diagnosis ? db::Value(patient->first) : nullptr,
             c.diagnosis ? nullptr : db::Value(patient->first),
             patient->second,
             std::string(c.surgeon),
             c.anaesthetist ? db::Value(std::string(c.anaesthetist)) : nullptr,
             std::string(c.procedure),
             std::string(c.code),
             std::string(c.type),
             std::string(c.grade),
             std::string(c.anaesthesia),
             clock::add_days(today, c.day) + "T" + c.time,
             std::int64_t{c.minutes},
             status,
             flag(0),
             flag(1),
             flag(2),
             flag(3),
             when(c.checks >= 0),
             std::string(c.notes),
             when(status == "IN_PROGRESS" || status == "COMPLETED"),
             when(status == "COMPLETED"),
             c.cancel_reason ? db::Value(std::string(c.cancel_reason)) : nullptr,
             when(status == "CANCELLED"),
             now,
             now});
        const std::pair<const char*, const char*> team[] = {{"SCRUB_NURSE", "user-nurse"},
                                                            {"ASSISTANT", "user-doctor"}};
        for (const auto& [role, staff] : team) {
            // The surgeon is not also listed as assistant: a case led by user-doctor gets only the
            // scrub nurse row. Wrapping one side in std::string compares the text rather than the
            // pointers.
            if (std::string(staff) == c.surgeon) continue;
            connection.run(
                "INSERT INTO ot_team_members (id, schedule_id, role, staff_user_id)"
                " VALUES (?, ?, ?, ?)",
                {ids::new_id(), id, std::string(role), std::string(staff)});
        }
    }
}

}  // namespace

// Formats the time once for both steps. The day of the list does not come from this argument but
// from facility_today.
void seed_theatre_demo(db::Connection& connection, const std::string& facility_id,
                       std::chrono::system_clock::time_point now_point) {
    const std::string now = clock::iso_utc(now_point);
    seed_discharge_in_progress(connection, facility_id, now);
    seed_theatre_list(connection, facility_id, now);
}

}  // namespace velkor::seed
