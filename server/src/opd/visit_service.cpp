/*
 * Starts and reads OPD visits within the user's facility. Creating one checks the form of the ids
 * first, then verifies the records, numbers the token and inserts the visit in one transaction,
 * and announces it on the event bus only after the commit. Reads build a repository on the
 * database's connection for the call, so no state is kept between calls.
 */
#include "opd/visit_service.hpp"

#include "departments/department_repository.hpp"
#include "facilities/facility_repository.hpp"
#include "patients/patient_repository.hpp"
#include "shared/body_readers.hpp"
#include "shared/clock.hpp"
#include "shared/facility_day.hpp"
#include "shared/http_error.hpp"
#include "shared/ids.hpp"
#include "shared/json_io.hpp"
#include "staff/staff_repository.hpp"

namespace velkor::opd {

namespace {

// A malformed id gets the same wording as a well-formed one that matches no record, so the client
// has one case to handle.
std::string checked_id(const db::Json& body, const std::string& key, const char* label) {
    const std::string id = required_text(body, key);
    if (!ids::is_valid_id(id)) {
        throw BadRequest(std::string(label) + " not found");
    }
    return id;
}

}  // namespace

CreatedVisit VisitService::create(const AuthUser& user, const db::Json& body) {
    const std::string patient_id = checked_id(body, "patientId", "Patient");
    const std::string department_id = checked_id(body, "departmentId", "Department");
    std::optional<std::string> doctor_id = optional_text(body, "doctorId");
    // An empty `doctorId` counts as no doctor: both doctor checks are skipped and the visit is
    // stored without one.
    if (doctor_id && doctor_id->empty()) {
        doctor_id.reset();
    }
    if (doctor_id && !ids::is_valid_id(*doctor_id)) {
        throw BadRequest("Doctor not found");
    }

    auto& connection = m_database.connection();
    // Worked out once and used for the patient lookup, the visit date and the token number, so the
    // three agree even if midnight passes during the call.
    const std::string today = facility_today(connection, user.facility_id);
    departments::DepartmentRepository departments(connection);
    staff::StaffRepository staff(connection);
    patients::PatientRepository patients(connection, today);
    VisitRepository visits(connection);

    // Checks, numbering and insert share this transaction, which next_token_number requires. The
    // checks come first, so a refused request never takes a number.
    db::Transaction tx(connection);
    if (!patients.find(user.facility_id, patient_id)) {
        throw BadRequest("Patient not found");
    }
    const auto department = departments.find(user.facility_id, department_id);
    if (!department || !department->is_active) {
        throw BadRequest("Department not found");
    }
    if (doctor_id) {
        const auto doctor = staff.find(user.facility_id, *doctor_id);
        if (!doctor || doctor->role != Role::Doctor || !doctor->is_active) {
            throw BadRequest("Doctor not found");
        }
    }
    // Filled by position: the first new id is the visit's, the second its token's.
    const NewVisit visit{
        ids::new_id(), ids::new_id(), user.facility_id, patient_id, department_id,
        doctor_id,     today,         "WAITING",        user.id,    clock::now_iso()};
    const std::int64_t token_number = visits.next_token_number(department_id, today);
    visits.insert(visit, token_number);
    tx.commit();

    // Published after the commit, so a subscriber that reads the visit at once can find it.
    publish_queue(m_events, user.facility_id, department_id,
                  {{"action", "created"}, {"visit_id", visit.id}, {"token_number", token_number}});
    return {*visits.find(user.facility_id, visit.id), token_number};
}

db::Json VisitService::get(const AuthUser& user, const std::string& id) {
    if (!ids::is_valid_id(id)) {
        throw NotFound("Visit not found");
    }
    VisitRepository visits(m_database.connection());
    auto visit = visits.find(user.facility_id, id);
    if (!visit) {
        throw NotFound("Visit not found");
    }
    return *visit;
}

db::Json VisitService::list(const AuthUser& user, const VisitFilter& given) {
    auto& connection = m_database.connection();
    VisitFilter filter = given;
    // An absent date compares unequal to `today` and stays absent, so no day is imposed on the
    // list.
    if (filter.date == "today") {
        filter.date = facility_today(connection, user.facility_id);
    }
    VisitRepository visits(connection);
    // Page and total use the same resolved filter, so both describe the same day.
    return {{"data", visits.list(user.facility_id, filter)},
            {"pagination",
             {{"limit", filter.limit},
              {"offset", filter.offset},
              {"total", visits.count(user.facility_id, filter)}}}};
}

}  // namespace velkor::opd
