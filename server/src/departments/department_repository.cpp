#include "departments/department_repository.hpp"

namespace velkor::departments {

namespace {

constexpr const char* kColumns =
    "SELECT id, facility_id, name, specialty, is_active FROM departments";

Department from_row(const db::Json& row) {
    const auto& specialty = row.at("specialty");
    return Department{.id = row.at("id"),
                      .facility_id = row.at("facility_id"),
                      .name = row.at("name"),
                      .specialty = specialty.is_string()
                                       ? std::optional(specialty.get<std::string>())
                                       : std::nullopt,
                      .is_active = row.at("is_active").get<int>() == 1};
}

}  // namespace

std::vector<Department> DepartmentRepository::list(const std::string& facility_id,
                                                   const std::optional<bool>& is_active) {
    std::string sql = std::string(kColumns) + " WHERE facility_id = ?";
    db::Params params{facility_id};
    if (is_active) {
        sql += " AND is_active = ?";
        params.emplace_back(static_cast<std::int64_t>(*is_active));
    }
    std::vector<Department> departments;
    for (const auto& row : m_db.query(sql + " ORDER BY name, id", params)) {
        departments.push_back(from_row(row));
    }
    return departments;
}

std::optional<Department> DepartmentRepository::find(const std::string& facility_id,
                                                     const std::string& id) {
    const auto row = m_db.query_one(std::string(kColumns) + " WHERE facility_id = ? AND id = ?",
                                    {facility_id, id});
    if (!row) {
        return std::nullopt;
    }
    return from_row(*row);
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
    m_db.run(
        "UPDATE departments SET name = ?, specialty = ?, is_active = ?"
        " WHERE id = ? AND facility_id = ?",
        {department.name, db::text_or_null(department.specialty),
         static_cast<std::int64_t>(department.is_active), department.id, department.facility_id});
}

}  // namespace velkor::departments
