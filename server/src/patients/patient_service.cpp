/*
 * Runs the registry's operations for a signed-in user, with the facility always taken from that
 * user and never from the request. Each call gets a connection, works out the facility's current
 * day and builds a short-lived PatientRepository with both. Writes validate first, then change the
 * row and add the audit entry in one transaction, and read the record back after the commit. The
 * timeline merges events from the registered sources.
 */
#include "patients/patient_service.hpp"

#include <algorithm>

#include "audit/audit_log.hpp"
#include "facilities/facility_repository.hpp"
#include "patients/patient_fields.hpp"
#include "patients/patient_repository.hpp"
#include "shared/clock.hpp"
#include "shared/facility_day.hpp"
#include "shared/http_error.hpp"
#include "shared/ids.hpp"

namespace velkor::patients {

namespace {

// A malformed id gets the same answer as an unknown one, before a connection is taken.
void check_id(const std::string& id) {
    if (!ids::is_valid_id(id)) {
        throw NotFound("Patient not found");
    }
}

}  // namespace

db::Json PatientService::register_patient(const AuthUser& user, const db::Json& body) {
    auto& connection = m_database.connection();
    const std::string today = facility_today(connection, user.facility_id);
    // Validation comes before the transaction, so a rejected body takes no MRN number.
    const db::Json fields = validate_patient(body, Mode::Create, today);
    PatientRepository repo(connection, today);
    const std::string id = ids::new_id();
    db::Transaction tx(connection);
    // The MRN number is taken inside the transaction, as `next_mrn_number` requires, and is
    // committed together with the patient and the audit entry.
    repo.insert(id, user.facility_id, repo.next_mrn_number(), fields, user.id, clock::now_iso());
    audit::record(connection, user,
                  {.action = "patient.register", .entity_type = "patient", .entity_id = id});
    tx.commit();
    // The result can be dereferenced because the row was just committed under the same facility
    // and id.
    return *repo.find(user.facility_id, id);
}

db::Json PatientService::get(const AuthUser& user, const std::string& id) {
    check_id(id);
    auto& connection = m_database.connection();
    PatientRepository repo(connection, facility_today(connection, user.facility_id));
    auto patient = repo.find(user.facility_id, id);
    if (!patient) {
        throw NotFound("Patient not found");
    }
    return *patient;
}

db::Json PatientService::update(const AuthUser& user, const std::string& id, const db::Json& body) {
    check_id(id);
    auto& connection = m_database.connection();
    const std::string today = facility_today(connection, user.facility_id);
    const db::Json fields = validate_patient(body, Mode::Update, today);
    PatientRepository repo(connection, today);
    db::Transaction tx(connection);
    // False also covers a patient of another facility, who is reported as not found like an
    // unknown id.
    if (!repo.update(user.facility_id, id, fields, clock::now_iso())) {
        throw NotFound("Patient not found");
    }
    // The audit entry lists the names of the written fields, not their values. Nothing is compared
    // with the stored record, so a field sent with its old value is listed too.
    db::Json changed = db::Json::array();
    for (const auto& [key, value] : fields.items()) {
        changed.push_back(key);
    }
    audit::record(connection, user,
                  {.action = "patient.update",
                   .entity_type = "patient",
                   .entity_id = id,
                   .details = {{"fields", changed}}});
    tx.commit();
    return *repo.find(user.facility_id, id);
}

std::string PatientService::search_json(const AuthUser& user, const std::string& query, int limit) {
    auto& connection = m_database.connection();
    PatientRepository repo(connection, facility_today(connection, user.facility_id));
    return repo.search_json(user.facility_id, query, limit);
}

// The call to `get` is there for its checks: it throws NotFound for a bad id or a patient outside
// the facility before a source is asked.
std::vector<db::Json> PatientService::timeline(const AuthUser& user, const std::string& id) {
    get(user, id);
    auto& connection = m_database.connection();
    std::vector<db::Json> events;
    // The list is read through a reference on each call, so sources added after the service was
    // built take part.
    for (const auto& source : m_timeline) {
        auto part = source(connection, user.facility_id, id);
        events.insert(events.end(), std::make_move_iterator(part.begin()),
                      std::make_move_iterator(part.end()));
    }
    // Events of the same date keep the order of their sources, because the sort is stable. The
    // dates are compared as text, which needs them written year first, and each event must carry
    // `event_date` as a string.
    std::stable_sort(events.begin(), events.end(), [](const db::Json& a, const db::Json& b) {
        return a.at("event_date").get<std::string>() > b.at("event_date").get<std::string>();
    });
    return events;
}

}  // namespace velkor::patients
