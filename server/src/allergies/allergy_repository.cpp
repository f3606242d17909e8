/*
 * Reads and writes allergy rows and the single statement row a patient can have, on a connection
 * the caller supplies. No transaction is opened here, so a caller that checks and then writes has
 * to hold one around both calls. Allergy rows are stamped on removal instead of deleted, and the
 * reads skip stamped rows. A statement row is overwritten or deleted, so just the latest statement
 * exists.
 */
#include "allergies/allergy_repository.hpp"

namespace velkor::allergies {

namespace {

// The aliases a and s must stay, because Allergy::fields() names its columns through them. The
// left join keeps an allergy whose recorder has no staff_users row; its recorded_by_name then
// comes back as an empty string.
std::string select_allergies() {
    return "SELECT " + db::columns<Allergy>() +
           " FROM patient_allergies a LEFT JOIN staff_users s ON s.id = a.recorded_by";
}

}  // namespace

bool AllergyRepository::patient_exists(const std::string& facility_id,
                                       const std::string& patient_id) {
    return m_db
        .query_one("SELECT 1 AS found FROM patients WHERE id = ? AND facility_id = ?",
                   {patient_id, facility_id})
        .has_value();
}

// The id breaks ties between allergies recorded at the same instant, so the order does not change
// from one read to the next.
std::vector<Allergy> AllergyRepository::list(const std::string& facility_id,
                                             const std::string& patient_id) {
    return db::select<Allergy>(m_db,
                               select_allergies() +
                                   " WHERE a.facility_id = ? AND a.patient_id = ?"
                                   " AND a.removed_at IS NULL ORDER BY a.recorded_at, a.id",
                               {facility_id, patient_id});
}

// An allergy of another patient or facility, or one already removed, gives none, just as an
// unknown id does.
std::optional<Allergy> AllergyRepository::find(const std::string& facility_id,
                                               const std::string& patient_id,
                                               const std::string& id) {
    return db::select_one<Allergy>(m_db,
                                   select_allergies() +
                                       " WHERE a.facility_id = ? AND a.patient_id = ? AND a.id = ?"
                                       " AND a.removed_at IS NULL",
                                   {facility_id, patient_id, id});
}

std::optional<AllergyStatement> AllergyRepository::statement(const std::string& patient_id) {
    return db::select_one<AllergyStatement>(
        m_db,
        "SELECT " + db::columns<AllergyStatement>() +
            " FROM patient_allergy_statements st LEFT JOIN staff_users s ON s.id = st.recorded_by"
            " WHERE st.patient_id = ?",
        {patient_id});
}

std::optional<std::string> AllergyRepository::drug_name(const std::string& facility_id,
                                                        const std::string& drug_id) {
    const auto row = m_db.query_one(
        "SELECT name FROM drug_catalog WHERE id = ? AND facility_id = ?", {drug_id, facility_id});
    if (!row) return std::nullopt;
    return row->at("name").get<std::string>();
}

// Several member rows can carry the same class code and one is enough for the name, hence LIMIT 1.
// The join leaves out codes found only in versions that are not in force.
std::optional<std::string> AllergyRepository::class_name(const std::string& class_code) {
    const auto row = m_db.query_one(
        "SELECT m.class_name FROM drug_class_members m JOIN drug_table_versions v"
        " ON v.id = m.version_id AND v.in_force = 1 WHERE m.class_code = ? LIMIT 1",
        {class_code});
    if (!row) return std::nullopt;
    return row->at("class_name").get<std::string>();
}

void AllergyRepository::insert(const std::string& facility_id, const Allergy& allergy) {
    m_db.run(
        "INSERT INTO patient_allergies (id, facility_id, patient_id, allergen, allergen_type,"
        " drug_id, class_code, reaction, severity, recorded_by, recorded_at)"
        " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {allergy.id, facility_id, allergy.patient_id, allergy.allergen, allergy.allergen_type,
         db::text_or_null(allergy.drug_id), db::text_or_null(allergy.class_code), allergy.reaction,
         allergy.severity, allergy.recorded_by, allergy.recorded_at});
}

// Matches on the id alone, so the caller must first find the allergy under its facility and
// patient, as AllergyService::remove does.
void AllergyRepository::remove(const std::string& id, const std::string& user_id,
                               const std::string& now) {
    m_db.run("UPDATE patient_allergies SET removed_by = ?, removed_at = ? WHERE id = ?",
             {user_id, now, id});
}

// The conflict on patient_id makes a second statement replace the flag, author and time of the
// first. Stating false keeps a row holding 0, whereas withdraw_statement deletes the row.
void AllergyRepository::state(const std::string& facility_id, const std::string& patient_id,
                              bool nkda, const std::string& user_id, const std::string& now) {
    m_db.run(
        "INSERT INTO patient_allergy_statements (patient_id, facility_id, no_known_drug_allergies,"
        " recorded_by, recorded_at) VALUES (?, ?, ?, ?, ?) ON CONFLICT(patient_id) DO UPDATE SET"
        " no_known_drug_allergies = excluded.no_known_drug_allergies,"
        " recorded_by = excluded.recorded_by, recorded_at = excluded.recorded_at",
        {patient_id, facility_id, static_cast<std::int64_t>(nkda), user_id, now});
}

void AllergyRepository::withdraw_statement(const std::string& patient_id) {
    m_db.run("DELETE FROM patient_allergy_statements WHERE patient_id = ?", {patient_id});
}

}  // namespace velkor::allergies
