/*
 * Holds the SQL behind a discharge: it reads the stay, the summary and the facility, and writes
 * the summary and the change of the admission's status. Rows arrive as JSON objects and are turned
 * into structs here, with the medications packed into a single JSON text column. Only the stay
 * query checks the facility, so callers load the stay first and then use the methods that go by
 * admission id alone. Transactions are the caller's task.
 */
#include "discharge/discharge_repository.hpp"

#include "shared/body_readers.hpp"

namespace velkor::discharge {

namespace {

// NULL becomes an empty optional. A key that is not in the row makes `at` throw, so a column read
// through here must be selected by the query.
std::optional<std::string> optional_text(const db::Json& row, const char* key) {
    const auto& value = row.at(key);
    if (value.is_null()) return std::nullopt;
    return value.get<std::string>();
}

// The keys written here are the ones medications_of reads back, so the two must change together.
db::Json medications_json(const std::vector<Medication>& medications) {
    db::Json list = db::Json::array();
    for (const auto& m : medications) {
        list.push_back({{"name", m.name},
                        {"dose", m.dose},
                        {"frequency", m.frequency},
                        {"duration", m.duration}});
    }
    return list;
}

std::vector<Medication> medications_of(const std::string& stored) {
    std::vector<Medication> medications;
    // With exceptions turned off, text that does not parse gives a discarded value. That is not an
    // array, so the result is an empty list, the same as for stored text such as {}.
    const auto list = db::Json::parse(stored, nullptr, false);
    if (!list.is_array()) return medications;
    for (const auto& m : list) {
        // A missing key reads as an empty text.
        medications.push_back({.name = m.value("name", ""),
                               .dose = m.value("dose", ""),
                               .frequency = m.value("frequency", ""),
                               .duration = m.value("duration", "")});
    }
    return medications;
}

}  // namespace

std::optional<Stay> DischargeRepository::stay(const std::string& facility_id,
                                              const std::string& admission_id) {
    // The inner joins mean that a stay without its patient, ward or bed row is not found at all.
    // The attending doctor is optional: the LEFT JOIN keeps the stay, and COALESCE turns the
    // missing name into an empty text.
    const auto row = m_db.query_one(
        "SELECT a.id, a.admission_number, a.status, a.bed_id, w.name AS ward_name, b.bed_number,"
        " p.first_name, p.last_name, p.mrn, p.gender, COALESCE(d.name, '') AS doctor_name,"
        " a.admitted_at, a.discharged_at, a.discharge_type"
        " FROM admissions a JOIN patients p ON p.id = a.patient_id"
        " JOIN wards w ON w.id = a.ward_id JOIN beds b ON b.id = a.bed_id"
        " LEFT JOIN staff_users d ON d.id = a.attending_doctor_id"
        " WHERE a.id = ? AND a.facility_id = ?",
        {admission_id, facility_id});
    if (!row) return std::nullopt;
    const auto& r = *row;
    // The direct conversions to a string throw on NULL, so a column that may be NULL needs
    // COALESCE in the query or optional_text here.
    return Stay{.id = r.at("id"),
                .admission_number = r.at("admission_number"),
                .status = r.at("status"),
                .bed_id = r.at("bed_id"),
                .ward_name = r.at("ward_name"),
                .bed_number = r.at("bed_number"),
                .first_name = r.at("first_name"),
                .last_name = r.at("last_name"),
                .mrn = r.at("mrn"),
                .gender = r.at("gender"),
                .doctor_name = r.at("doctor_name"),
                .admitted_at = r.at("admitted_at"),
                .discharged_at = optional_text(r, "discharged_at"),
                .discharge_type = optional_text(r, "discharge_type")};
}

std::optional<Summary> DischargeRepository::summary(const std::string& admission_id) {
    // The LEFT JOIN keeps a summary that nobody has finalised yet; its finalized_by_name is then
    // NULL and ends up as an empty optional.
    const auto row = m_db.query_one(
        "SELECT s.*, u.name AS finalized_by_name FROM discharge_summaries s"
        " LEFT JOIN staff_users u ON u.id = s.finalized_by WHERE s.admission_id = ?",
        {admission_id});
    if (!row) return std::nullopt;
    const auto& r = *row;
    return Summary{.id = r.at("id"),
                   .admission_id = r.at("admission_id"),
                   .final_diagnosis = r.at("final_diagnosis"),
                   .procedures_performed = r.at("procedures_performed"),
                   .hospital_course = r.at("hospital_course"),
                   .discharge_condition = r.at("discharge_condition"),
                   .follow_up_date = optional_text(r, "follow_up_date"),
                   .discharge_instructions = r.at("discharge_instructions"),
                   .diet_advice = r.at("diet_advice"),
                   .activity_advice = r.at("activity_advice"),
                   .medications = medications_of(r.at("medications")),
                   .status = r.at("status"),
                   .finalized_at = optional_text(r, "finalized_at"),
                   .finalized_by_name = optional_text(r, "finalized_by_name")};
}

void DischargeRepository::save(const std::string& facility_id, const Summary& s,
                               const std::string& user_id, const std::string& now) {
    // One statement covers both first save and replacement, keyed on the admission, which needs a
    // unique constraint on admission_id. On a conflict the row keeps its id, facility_id,
    // created_at and status, as the update list leaves them out; a new row takes its status from
    // the column's default. `now` is bound twice, for created_at and updated_at, and the 15 values
    // must stay in the order of the 15 columns.
    m_db.run(
        "INSERT INTO discharge_summaries (id, facility_id, admission_id, final_diagnosis,"
        " procedures_performed, hospital_course, discharge_condition, follow_up_date,"
        " discharge_instructions, diet_advice, activity_advice, medications, updated_by,"
        " created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"
        " ON CONFLICT (admission_id) DO UPDATE SET final_diagnosis = excluded.final_diagnosis,"
        " procedures_performed = excluded.procedures_performed,"
        " hospital_course = excluded.hospital_course,"
        " discharge_condition = excluded.discharge_condition,"
        " follow_up_date = excluded.follow_up_date,"
        " discharge_instructions = excluded.discharge_instructions,"
        " diet_advice = excluded.diet_advice, activity_advice = excluded.activity_advice,"
        " medications = excluded.medications, updated_by = excluded.updated_by,"
        " updated_at = excluded.updated_at",
        {s.id, facility_id, s.admission_id, s.final_diagnosis, s.procedures_performed,
         s.hospital_course, s.discharge_condition, db::text_or_null(s.follow_up_date),
         s.discharge_instructions, s.diet_advice, s.activity_advice,
         medications_json(s.medications).dump(), user_id, now, now});
}

void DischargeRepository::finalize(const std::string& admission_id, const std::string& user_id,
                                   const std::string& now) {
    // The DRAFT condition keeps the first finaliser and time if the summary is already finalised.
    // Nothing is returned in that case, so the caller checks the status beforehand.
    m_db.run(
        "UPDATE discharge_summaries SET status = 'FINALIZED', finalized_at = ?, finalized_by = ?,"
        " updated_at = ? WHERE admission_id = ? AND status = 'DRAFT'",
        {now, user_id, now, admission_id});
}

bool DischargeRepository::discharge(const std::string& admission_id, const std::string& type,
                                    const std::string& user_id, const std::string& now) {
    // The status test and the change are one statement, so a stay can be discharged only once: a
    // second call matches no row, the count is 0 and the result is false.
    return m_db.run(
               "UPDATE admissions SET status = 'DISCHARGED', discharged_at = ?,"
               " discharge_type = ?, discharged_by = ?, updated_at = ?"
               " WHERE id = ? AND status = 'ACTIVE'",
               {now, type, user_id, now, admission_id}) == 1;
}

std::optional<db::Json> DischargeRepository::facility(const std::string& facility_id) {
    // COALESCE lets the caller read the address straight into a string even when none is stored.
    return m_db.query_one(
        "SELECT name, COALESCE(address, '') AS address, utc_offset_minutes FROM facilities"
        " WHERE id = ?",
        {facility_id});
}

}  // namespace velkor::discharge
