/*
 * Applies the rules for listing, creating and changing departments. Both writes first turn the
 * body into a complete department, then open a transaction in which the row and its audit entry
 * are written, and commit last. The facility is taken from the signed-in user throughout, which
 * keeps each call within that facility.
 */
#include "departments/department_service.hpp"

#include "audit/audit_log.hpp"
#include "departments/department_repository.hpp"
#include "shared/body_readers.hpp"
#include "shared/clock.hpp"
#include "shared/http_error.hpp"
#include "shared/ids.hpp"

namespace velkor::departments {

namespace {

// A department as the body describes it, within the administrator's own facility: a body naming
// another facility is refused rather than written across facilities.
Department read_department(const db::Json& body, const AuthUser& user, std::string id) {
    // The refusal comes before the fields are read. The facility stored is the user's, never one
    // copied from the body.
    check_own_facility(body, user, "Departments");
    return Department{.id = std::move(id),
                      .facility_id = user.facility_id,
                      .name = text_field(body, "name", 150),
                      .specialty = optional_field(body, "specialty", 150),
                      .is_active = bool_field(body, "is_active", true)};
}

// Runs on the caller's connection, so the entry belongs to the same transaction as the change it
// describes.
void record(db::Connection& connection, const AuthUser& user, const char* action,
            const Department& department) {
    audit::record(connection, user,
                  {.action = action,
                   .entity_type = "department",
                   .entity_id = department.id,
                   .details = {{"name", department.name}, {"is_active", department.is_active}},
                   .subject = audit::item(department.name)});
}

}  // namespace

std::string DepartmentService::list_json(const AuthUser& user,
                                         const std::optional<bool>& is_active) {
    return DepartmentRepository(m_database.connection()).list_json(user.facility_id, is_active);
}

Department DepartmentService::create(const AuthUser& user, const db::Json& body) {
    const Department department = read_department(body, user, ids::new_id());
    auto& connection = m_database.connection();
    // A throw from the insert or the audit entry skips the commit, so neither is kept without the
    // other.
    db::Transaction tx(connection);
    DepartmentRepository(connection).insert(department, clock::now_iso());
    record(connection, user, "department.create", department);
    tx.commit();
    return department;
}

Department DepartmentService::update(const AuthUser& user, const std::string& id,
                                     const db::Json& body) {
    const Department department = read_department(body, user, id);
    auto& connection = m_database.connection();
    db::Transaction tx(connection);
    DepartmentRepository departments(connection);
    // The repository's update does not tell whether a row matched, so a missing department has to
    // be noticed by this look-up, made in the same transaction.
    if (!departments.find(user.facility_id, id)) throw NotFound("Department not found");
    departments.update(department);
    record(connection, user, "department.update", department);
    tx.commit();
    return department;
}

}  // namespace velkor::departments
