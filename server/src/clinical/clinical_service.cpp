/*
 * Applies the access and input rules of the doctor's desk before handing work to a
 * ClinicalRepository built for the call. Visits and patients are looked up with the user's
 * facility id, so a record of another facility is reported just like one that does not exist. The
 * patient methods all pass through require_patient first, the note methods check the visit
 * themselves, and resolve_problem relies on the facility id it gives the repository.
 */
#include "clinical/clinical_service.hpp"

#include "clinical/clinical_repository.hpp"
#include "shared/body_readers.hpp"
#include "shared/clock.hpp"
#include "shared/facility_day.hpp"
#include "shared/http_error.hpp"
#include "shared/ids.hpp"

namespace velkor::clinical {

namespace {}  // namespace

// Two kinds of absence are kept apart: an unknown visit throws, while a known visit without notes
// returns an empty optional.
std::optional<Note> ClinicalService::latest_note(const AuthUser& user,
                                                 const std::string& visit_id) {
    ClinicalRepository records(m_database.connection());
    if (!ids::is_valid_id(visit_id) || !records.find_visit(user.facility_id, visit_id)) {
        throw NotFound("Visit not found");
    }
    return records.latest_note(visit_id);
}

Note ClinicalService::save_note(const AuthUser& user, const std::string& visit_id,
                                const NoteFields& fields) {
    auto& connection = m_database.connection();
    ClinicalRepository records(connection);
    // A malformed id yields nullopt without running a query, and then fails exactly like an
    // unknown visit.
    const auto visit =
        ids::is_valid_id(visit_id) ? records.find_visit(user.facility_id, visit_id) : std::nullopt;
    if (!visit) {
        throw BadRequest("Visit not found");
    }
    if (visit->visit_status == "CANCELLED") {
        throw Conflict("A cancelled visit takes no notes");
    }
    // Storing the next version has to run inside a transaction, as the repository asks. If it
    // throws, commit is never reached.
    db::Transaction tx(connection);
    Note note =
        records.add_note_version(user.facility_id, *visit, fields, user.id, clock::now_iso());
    tx.commit();
    return note;
}

// The format test stands first so that a malformed id ends the condition before the query. Both
// cases give the same error.
void ClinicalService::require_patient(const AuthUser& user, const std::string& patient_id) {
    if (!ids::is_valid_id(patient_id) ||
        !ClinicalRepository(m_database.connection()).patient_exists(user.facility_id, patient_id)) {
        throw NotFound("Patient not found");
    }
}

std::vector<Problem> ClinicalService::problems(const AuthUser& user,
                                               const std::string& patient_id) {
    // Without this check an unknown patient would look like a patient with no problems.
    require_patient(user, patient_id);
    return ClinicalRepository(m_database.connection())
        .active_problems(user.facility_id, patient_id);
}

Problem ClinicalService::add_problem(const AuthUser& user, const std::string& patient_id,
                                     const std::string& code, const std::string& description) {
    require_patient(user, patient_id);
    // Trimming comes before both checks, so a code of blanks counts as empty and outer spaces do
    // not use up the limit. " E11.9 " is stored as "E11.9", 5 bytes of the 16 allowed.
    const std::string clean_code = trimmed(code);
    const std::string clean_description = trimmed(description);
    if (clean_code.empty() || clean_description.empty()) {
        throw BadRequest("icd10Code and description are required");
    }
    if (clean_code.size() > 16 || clean_description.size() > 500) {
        throw BadRequest("icd10Code or description is too long");
    }
    return ClinicalRepository(m_database.connection())
        .add_problem(user.facility_id, patient_id, clean_code, clean_description, user.id,
                     clock::now_iso());
}

void ClinicalService::resolve_problem(const AuthUser& user, const std::string& problem_id) {
    // The request carries no patient id, so the facility id passed here is what ties the problem
    // to the user.
    if (!ids::is_valid_id(problem_id) ||
        !ClinicalRepository(m_database.connection())
             .resolve_problem(user.facility_id, problem_id, clock::now_iso())) {
        throw NotFound("Problem not found");
    }
}

std::vector<EarlierVisit> ClinicalService::history(const AuthUser& user,
                                                   const std::string& patient_id) {
    require_patient(user, patient_id);
    return ClinicalRepository(m_database.connection())
        .finished_visits(user.facility_id, patient_id);
}

VitalsTrend ClinicalService::vitals_trend(const AuthUser& user, const std::string& patient_id) {
    // The patient is checked before the facility's offset is looked up; the repository needs that
    // offset, in minutes, alongside the ids.
    require_patient(user, patient_id);
    auto& connection = m_database.connection();
    return ClinicalRepository(connection)
        .vitals_trend(user.facility_id, patient_id,
                      facility_utc_offset(connection, user.facility_id));
}

}  // namespace velkor::clinical
