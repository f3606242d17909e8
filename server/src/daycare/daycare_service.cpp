/*
 * Decides whether a visit may enter daycare or receive an observation, and stores the outcome.
 * Both writing methods follow the same path: open a transaction, find the visit within the user's
 * facility, check its state, write the record and its audit entry, then commit. An exception on
 * the way rolls everything back, so a record and its audit entry are stored together or not at
 * all.
 */
#include "daycare/daycare_service.hpp"

#include "audit/audit_log.hpp"
#include "daycare/daycare_repository.hpp"
#include "shared/clock.hpp"
#include "shared/http_error.hpp"
#include "shared/ids.hpp"

namespace velkor::daycare {

namespace {

// The same two statuses select the rows of DaycareRepository::current. Change both together, or
// admit could accept a visit that the list then leaves out.
bool is_open(const VisitState& visit) {
    return visit.visit_status == "WAITING" || visit.visit_status == "IN_PROGRESS";
}

db::Json optional_json(const std::optional<std::string>& text) {
    return text ? db::Json(*text) : db::Json(nullptr);
}

}  // namespace

std::vector<DaycareRow> DaycareService::current(const AuthUser& user) {
    return DaycareRepository(m_database.connection()).current(user.facility_id);
}

DaycareRow DaycareService::admit(const AuthUser& user, const Admission& admission) {
    auto& connection = m_database.connection();
    DaycareRepository records(connection);
    // The checks run inside the transaction, so two admissions of one visit cannot both pass.
    db::Transaction tx(connection);
    // An id of the wrong form skips the query and gets the same answer as an unknown one.
    const auto visit = ids::is_valid_id(admission.visit_id)
                           ? records.find_visit(user.facility_id, admission.visit_id)
                           : std::nullopt;
    if (!visit) throw BadRequest("Visit not found");
    if (!is_open(*visit)) {
        throw Conflict("A " + visit->visit_status + " visit cannot be admitted to daycare");
    }
    // This looks at stored admissions of whatever age, so a visit can enter daycare just once,
    // even if its status is later set back to an open one.
    if (records.admission_of(visit->id)) throw Conflict("This visit is already in daycare");
    const std::string id = ids::new_id();
    const std::string now = clock::now_iso();
    records.insert_admission(id, user.facility_id, *visit, admission, user.id, now);
    audit::record(
        connection, user,
        {.action = "daycare.admit",
         .entity_type = "daycare_admission",
         .entity_id = id,
         .details = {{"visit_id", visit->id},
                     {"bed_number", optional_json(admission.bed_number)},
                     {"procedure_name", optional_json(admission.procedure_name)},
                     {"expected_duration_hours", admission.expected_duration_hours
                                                     ? db::Json(*admission.expected_duration_hours)
                                                     : db::Json(nullptr)}}});
    tx.commit();
    // The row is read back through the list query because the patient's names are not known here.
    // This happens after the commit, so another request may have closed the visit in between; the
    // row is then missing and the Conflict below is thrown, although the admission is already
    // stored.
    for (auto& row : records.current(user.facility_id)) {
        if (row.admission_id == id) return row;
    }
    throw Conflict("The visit left daycare");
}

void DaycareService::record_observation(const AuthUser& user, const std::string& visit_id,
                                        const Observation& observation) {
    auto& connection = m_database.connection();
    DaycareRepository records(connection);
    // Covers the checks, the vital sign, the observation and the audit entry, so the visit cannot
    // be closed between the check and the insert.
    db::Transaction tx(connection);
    const auto visit =
        ids::is_valid_id(visit_id) ? records.find_visit(user.facility_id, visit_id) : std::nullopt;
    if (!visit) throw BadRequest("Visit not found");
    const auto admission = records.admission_of(visit->id);
    // Two cases share this answer: a visit that was never admitted, and one that was admitted but
    // has since been closed, whose admission row is still there.
    if (!admission || !is_open(*visit)) throw Conflict("The patient is not in daycare");
    const std::string id = ids::new_id();
    records.insert_observation(id, user.facility_id, *admission, *visit, observation, user.id,
                               clock::now_iso());
    // The typed figures are clinical data: the audit names the record, not the readings.
    audit::record(connection, user,
                  {.action = "daycare.vitals",
                   .entity_type = "daycare_observation",
                   .entity_id = id,
                   .details = {{"visit_id", visit->id}, {"admission_id", *admission}}});
    tx.commit();
}

}  // namespace velkor::daycare
