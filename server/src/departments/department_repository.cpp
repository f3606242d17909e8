/*
 * Reads and writes department rows through the connection it was given, with the facility id bound
 * into each statement. The two list methods share one statement builder, so the structs and the
 * JSON text come from the same filter in the same order. No transaction is opened here; the
 * service opens one around its writes.
 */
#include "departments/department_repository.hpp"

namespace velkor::departments {

namespace {

std::string select_departments() {
    return "SELECT " + db::columns<Department>() + " FROM departments";
}

// The list's statement: the facility's departments by name, all or by activation.
std::pair<std::string, db::Params> list_statement(const std::string& facility_id,
                                                  const std::optional<bool>& is_active) {
    std::string sql = select_departments() + " WHERE facility_id = ?";
    db::Params params{facility_id};
    // An unset flag adds no condition, while false is a filter of its own. For facility f1 and
    // true, the text gains " AND is_active = ?" and the parameters become f1, 1, in the order of
    // the placeholders.
    if (is_active) {
        sql += " AND is_active = ?";
        params.emplace_back(static_cast<std::int64_t>(*is_active));
    }
    // The id settles the order of departments with equal names.
    return {sql + " ORDER BY name, id", std::move(params)};
}

}  // namespace

std::vector<Department> DepartmentRepository::list(const std::string& facility_id,
                                                   const std::optional<bool>& is_active) {
    const auto [sql, params] = list_statement(facility_id, is_active);
    return db::select<Department>(m_db, sql, params);
}

std::string DepartmentRepository::list_json(const std::string& facility_id,
                                            const std::optional<bool>& is_active) {
    const auto [sql, params] = list_statement(facility_id, is_active);
    return db::select_json<Department>(m_db, sql, params);
}

std::optional<Department> DepartmentRepository::find(const std::string& facility_id,
                                                     const std::string& id) {
    // The id of another facility's department finds nothing, just like an unknown id.
    return db::select_one<Department>(
        m_db, select_departments() + " WHERE facility_id = ? AND id = ?", {facility_id, id});
}

void DepartmentRepository::insert(const Department& department, const std::string& created_at) {
    m_db.run(
        "INSERT INTO departments (id, facility_id, name, specialty, is_active, created_at)"
        " VALUES (?, ?, ?, ?, ?, ?)",
        {department.id, department.facility_id, department.name,
         db::text_or_null(department.specialty), static_cast<std::int64_t>(department.is_active),
         created_at});
}

void DepartmentRepository::update(const Department& department) {
    // An id that matches no row changes nothing and is not reported, so the caller looks the
    // department up first.
    m_db.run(
        "UPDATE departments SET name = ?, specialty = ?, is_active = ?"
        " WHERE id = ? AND facility_id = ?",
        {department.name, db::text_or_null(department.specialty),
         static_cast<std::int64_t>(department.is_active), department.id, department.facility_id});
}

}  // namespace velkor::departments
