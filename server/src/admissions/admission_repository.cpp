/*
 * Builds and runs the SQL for admissions, their bed transfers and the lookups that guard a new
 * stay, all on the one connection it was given. Reads of whole stays share a single joined SELECT
 * to which each method adds its own WHERE and ORDER BY. Nothing here opens a transaction or checks
 * business rules: AdmissionService::admit and transfer do both and call these methods inside their
 * own transaction. Some queries take no facility id, so they depend on the caller having tied the
 * patient or admission to the facility first.
 */
#include "admissions/admission_repository.hpp"

#include <algorithm>
#include <cstdio>

#include "db/counters.hpp"
#include "shared/ids.hpp"

namespace velkor::admissions {

namespace {

// Dates the register filters on follow the facility's calendar.
std::string select_admissions() {
    // The inner joins mean a stay shows up only if its patient, ward, bed and facility rows exist.
    // The doctor is a LEFT JOIN because a stay may have none, and an inner join would hide it.
    // Callers append conditions that use the aliases a and f, so renaming those here breaks them.
    return "SELECT " + db::columns<Admission>() +
           " FROM admissions a JOIN patients p ON p.id = a.patient_id"
           " JOIN wards w ON w.id = a.ward_id JOIN beds b ON b.id = a.bed_id"
           " LEFT JOIN staff_users d ON d.id = a.attending_doctor_id"
           " JOIN facilities f ON f.id = a.facility_id";
}

db::Value flag_value(bool value) { return static_cast<std::int64_t>(value ? 1 : 0); }

}  // namespace

// The facility is part of the match, so an id that belongs to another facility gives an empty
// result, just like an unknown id.
std::optional<Admission> AdmissionRepository::find(const std::string& facility_id,
                                                   const std::string& id) {
    return db::select_one<Admission>(
        m_db, select_admissions() + " WHERE a.facility_id = ? AND a.id = ?", {facility_id, id});
}

// The id breaks ties between stays admitted at the same moment, which keeps the order stable from
// one call to the next.
std::vector<Admission> AdmissionRepository::active(const std::string& facility_id) {
    return db::select<Admission>(m_db,
                                 select_admissions() +
                                     " WHERE a.facility_id = ? AND a.status = 'ACTIVE'"
                                     " ORDER BY a.admitted_at DESC, a.id",
                                 {facility_id});
}

std::vector<Admission> AdmissionRepository::of_patient(const std::string& facility_id,
                                                       const std::string& patient_id) {
    return db::select<Admission>(m_db,
                                 select_admissions() +
                                     " WHERE a.facility_id = ? AND a.patient_id = ?"
                                     " ORDER BY a.admitted_at DESC, a.id",
                                 {facility_id, patient_id});
}

// Looks across facilities, because only the patient id is matched. The service confirms beforehand
// that the patient belongs to the user's facility, and treats a returned number as a reason to
// refuse a second stay.
std::optional<std::string> AdmissionRepository::active_number_of(const std::string& patient_id) {
    const auto row = m_db.query_one(
        "SELECT admission_number FROM admissions WHERE patient_id = ? AND status = 'ACTIVE'",
        {patient_id});
    if (!row) return std::nullopt;
    return row->at("admission_number").get<std::string>();
}

std::vector<Admission> AdmissionRepository::register_rows(const std::string& facility_id,
                                                          const RegisterFilter& filter) {
    // Each optional condition adds its placeholder and its parameter together. Placeholders are
    // positional, so the two must stay in the same order.
    std::string sql = select_admissions() + " WHERE a.facility_id = ?";
    db::Params params{facility_id};
    if (filter.status != "ALL") {
        sql += " AND a.status = ?";
        params.emplace_back(filter.status);
    }
    if (filter.from) {
        // Shifts the stored time by the facility's offset before taking the date. With an offset
        // of 330, an admission at 2026-03-01 20:00 UTC falls at 01:30 on 2 March, so it counts as
        // 2026-03-02. Both bounds are inclusive, and YYYY-MM-DD text compares in date order.
        sql += " AND date(a.admitted_at, f.utc_offset_minutes || ' minutes') >= ?";
        params.emplace_back(*filter.from);
    }
    if (filter.to) {
        sql += " AND date(a.admitted_at, f.utc_offset_minutes || ' minutes') <= ?";
        params.emplace_back(*filter.to);
    }
    return db::select<Admission>(m_db, sql + " ORDER BY a.admitted_at, a.id", params);
}

std::string AdmissionRepository::next_number(const std::string& facility_id,
                                             const std::string& year) {
    // The counter key holds facility and year, for example "admission:F1:2026", so each pair has
    // its own sequence and a new year starts a new one.
    const auto number = db::next_counter(m_db, "admission:" + facility_id + ":" + year);
    char digits[24];
    // Pads to at least four digits and does not cut longer numbers: 7 gives 0007 and 12345 gives
    // 12345. The buffer has room for the longest 64-bit value with its sign and terminator.
    std::snprintf(digits, sizeof digits, "%04lld", static_cast<long long>(number));
    return "IPD-" + year + "-" + digits;
}

// Writes a new stay, which starts as ACTIVE with referral_from left NULL. The same time goes into
// admitted_at, created_at and updated_at.
void AdmissionRepository::insert(const std::string& id, const std::string& facility_id,
                                 const std::string& number, const AdmissionRequest& r,
                                 const std::string& admitted_by, const std::string& now) {
    // There are 31 columns but 29 parameters, since the status and referral_from are literals in
    // the VALUES list. A new column needs its placeholder and its parameter at the same position.
    m_db.run(
        "INSERT INTO admissions (id, facility_id, admission_number, patient_id, opd_visit_id,"
        " ward_id, bed_id, attending_doctor_id, admission_type, status, chief_complaint,"
        " provisional_diagnosis, mlc_case, mlc_reference, referral_type, referred_by_doctor_name,"
        " referral_doctor_id, referral_from, guardian_name, guardian_relation, guardian_phone,"
        " diet_preference, bed_preference, is_mediclaim, is_corporate, is_reimbursement,"
        " swasthya_sathi_claimed, admitted_at, admitted_by, created_at, updated_at)"
        " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 'ACTIVE', ?, ?, ?, ?, ?, ?, ?, NULL, ?, ?, ?, ?, ?,"
        " ?, ?, ?, ?, ?, ?, ?, ?)",
        {id,
         facility_id,
         number,
         r.patient_id,
         db::text_or_null(r.opd_visit_id),
         r.ward_id,
         r.bed_id,
         db::text_or_null(r.attending_doctor_id),
         r.admission_type,
         r.chief_complaint,
         r.provisional_diagnosis,
         flag_value(r.mlc_case),
         db::text_or_null(r.mlc_reference),
         db::text_or_null(r.referral_type),
         db::text_or_null(r.referred_by_doctor_name),
         db::text_or_null(r.referral_doctor_id),
         db::text_or_null(r.guardian_name),
         db::text_or_null(r.guardian_relation),
         db::text_or_null(r.guardian_phone),
         db::text_or_null(r.diet_preference),
         db::text_or_null(r.bed_preference),
         flag_value(r.is_mediclaim),
         flag_value(r.is_corporate),
         flag_value(r.is_reimbursement),
         flag_value(r.swasthya_sathi_claimed),
         now,
         admitted_by,
         now,
         now});
}

// Matches on the id alone, so the caller must already have checked the facility and that the stay
// is active. The mediclaim and corporate flags are replaced by those of the request along with the
// bed.
void AdmissionRepository::move(const std::string& id, const TransferRequest& r,
                               const std::string& now) {
    m_db.run(
        "UPDATE admissions SET ward_id = ?, bed_id = ?, is_mediclaim = ?, is_corporate = ?,"
        " updated_at = ? WHERE id = ?",
        {r.new_ward_id, r.new_bed_id, flag_value(r.is_mediclaim), flag_value(r.is_corporate), now,
         id});
}

// The origin comes from the admission as it was read before move() ran. Passing a freshly read one
// would record the new bed as both ends of the transfer.
void AdmissionRepository::insert_transfer(const std::string& admission_id, const Admission& from,
                                          const TransferRequest& to, const std::string& user_id,
                                          const std::string& now) {
    m_db.run(
        "INSERT INTO bed_transfers (id, admission_id, from_ward_id, from_bed_id, to_ward_id,"
        " to_bed_id, reason, is_mediclaim, is_corporate, transferred_by, transferred_at)"
        " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {ids::new_id(), admission_id, from.ward_id, from.bed_id, to.new_ward_id, to.new_bed_id,
         to.reason, flag_value(to.is_mediclaim), flag_value(to.is_corporate), user_id, now});
}

// Takes no facility id, so the service checks access to the admission first. The rowid puts
// transfers with the same timestamp in the order they were inserted.
std::vector<BedTransfer> AdmissionRepository::transfers(const std::string& admission_id) {
    return db::select<BedTransfer>(
        m_db,
        "SELECT " + db::columns<BedTransfer>() +
            " FROM bed_transfers t"
            " JOIN wards fw ON fw.id = t.from_ward_id JOIN beds fb ON fb.id = t.from_bed_id"
            " JOIN wards tw ON tw.id = t.to_ward_id JOIN beds tb ON tb.id = t.to_bed_id"
            " JOIN staff_users s ON s.id = t.transferred_by"
            " WHERE t.admission_id = ? ORDER BY t.transferred_at, t.rowid",
        {admission_id});
}

bool AdmissionRepository::patient_exists(const std::string& facility_id,
                                         const std::string& patient_id) {
    return m_db
        .query_one("SELECT 1 AS found FROM patients WHERE facility_id = ? AND id = ?",
                   {facility_id, patient_id})
        .has_value();
}

// Ties the visit to the patient and not to a facility; admit has matched the patient to the
// facility by then.
bool AdmissionRepository::visit_of_patient(const std::string& visit_id,
                                           const std::string& patient_id) {
    return m_db
        .query_one("SELECT 1 AS found FROM opd_visits WHERE id = ? AND patient_id = ?",
                   {visit_id, patient_id})
        .has_value();
}

// All the conditions must hold at once: a user of another facility, in another role or switched
// off gives false.
bool AdmissionRepository::active_doctor(const std::string& facility_id,
                                        const std::string& user_id) {
    return m_db
        .query_one(
            "SELECT 1 AS found FROM staff_users WHERE facility_id = ? AND id = ?"
            " AND role = 'DOCTOR' AND is_active = 1",
            {facility_id, user_id})
        .has_value();
}

// An inactive referral doctor gives no name, the same as an unknown one. The service stores the
// returned name with the stay.
std::optional<std::string> AdmissionRepository::referral_doctor_name(const std::string& facility_id,
                                                                     const std::string& id) {
    const auto row = m_db.query_one(
        "SELECT name FROM referral_doctors WHERE facility_id = ? AND id = ? AND is_active = 1",
        {facility_id, id});
    if (!row) return std::nullopt;
    return row->at("name").get<std::string>();
}

}  // namespace velkor::admissions
