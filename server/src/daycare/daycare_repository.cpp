/*
 * Reads and writes the daycare tables for DaycareService, and looks up the visits they hang on. It
 * opens no transaction and checks no rule itself: the service finds the visit, decides whether the
 * step is allowed and wraps the writes in a transaction. Admissions carry no end of their own
 * here, so whether a patient is still in daycare is read from the status of the visit.
 */
#include "daycare/daycare_repository.hpp"

#include "clinical/clinical_repository.hpp"
#include "shared/ids.hpp"

namespace velkor::daycare {

namespace {

// A NULL column arrives as a JSON null and becomes an empty string instead of an exception.
std::string text(const db::Json& value) {
    return value.is_string() ? value.get<std::string>() : std::string();
}

// Stores an absent value as NULL, so that "not given" stays distinct from a real 0.
template <typename T>
db::Value value_or_null(const std::optional<T>& value) {
    return value ? db::Value(*value) : db::Value(nullptr);
}

}  // namespace

// The facility is part of the search, so a visit of another facility gives the same empty result
// as one that does not exist.
std::optional<VisitState> DaycareRepository::find_visit(const std::string& facility_id,
                                                        const std::string& visit_id) {
    const auto row = m_db.query_one(
        "SELECT id, patient_id, visit_status FROM opd_visits WHERE facility_id = ? AND id = ?",
        {facility_id, visit_id});
    if (!row) return std::nullopt;
    return VisitState{text(row->at("id")), text(row->at("patient_id")),
                      text(row->at("visit_status"))};
}

// There is no facility filter here. The callers pass the id of a visit that find_visit has already
// matched to the user's facility, and must keep doing so.
std::optional<std::string> DaycareRepository::admission_of(const std::string& visit_id) {
    const auto row =
        m_db.query_one("SELECT id FROM daycare_admissions WHERE visit_id = ?", {visit_id});
    return row ? std::optional(text(row->at("id"))) : std::nullopt;
}

// The joined visit decides who is listed: once its status leaves WAITING and IN_PROGRESS the row
// disappears, though the admission stays stored. The two statuses must match is_open in the
// service. The id in the ordering keeps patients admitted at the same instant in a steady order.
std::vector<DaycareRow> DaycareRepository::current(const std::string& facility_id) {
    return db::select<DaycareRow>(
        m_db,
        "SELECT " + db::columns<DaycareRow>() +
            " FROM daycare_admissions a"
            " JOIN opd_visits v ON v.id = a.visit_id"
            " JOIN patients p ON p.id = a.patient_id"
            " WHERE a.facility_id = ? AND v.visit_status IN ('WAITING', 'IN_PROGRESS')"
            " ORDER BY a.admitted_at, a.id",
        {facility_id});
}

// The patient is taken from the visit and not from the request, so an admission cannot name a
// different patient than its visit.
void DaycareRepository::insert_admission(const std::string& id, const std::string& facility_id,
                                         const VisitState& visit, const Admission& admission,
                                         const std::string& user_id, const std::string& now) {
    m_db.run(
        "INSERT INTO daycare_admissions (id, facility_id, visit_id, patient_id, bed_number,"
        " procedure_name, expected_duration_hours, admitted_by, admitted_at)"
        " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {id, facility_id, visit.id, visit.patient_id, db::text_or_null(admission.bed_number),
         db::text_or_null(admission.procedure_name),
         value_or_null(admission.expected_duration_hours), user_id, now});
}

// May write two records, so the caller must hold a transaction: without one, a failure of the
// second insert would leave a vital sign that no observation refers to.
void DaycareRepository::insert_observation(const std::string& id, const std::string& facility_id,
                                           const std::string& admission_id, const VisitState& visit,
                                           const Observation& observation,
                                           const std::string& user_id, const std::string& now) {
    std::optional<std::string> vital_sign_id;
    // The figures are stored first as a vital sign, whose id the observation then keeps beside the
    // typed texts. An update with notes alone adds no vital sign and stores NULL for the link.
    if (observation.has_vitals()) {
        vital_sign_id = ids::new_id();
        clinical::ClinicalRepository(m_db).add_vital_sign(*vital_sign_id, facility_id,
                                                          visit.patient_id, "DAYCARE",
                                                          {.pulse = observation.pulse_rate,
                                                           .systolic = observation.systolic,
                                                           .diastolic = observation.diastolic,
                                                           .spo2 = std::nullopt,
                                                           .temperature = observation.temperature},
                                                          user_id, now);
    }
    m_db.run(
        "INSERT INTO daycare_observations (id, facility_id, admission_id, temp, bp, pulse, notes,"
        " vital_sign_id, recorded_by, recorded_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {id, facility_id, admission_id, observation.temp, observation.bp, observation.pulse,
         observation.notes, db::text_or_null(vital_sign_id), user_id, now});
}

}  // namespace velkor::daycare
