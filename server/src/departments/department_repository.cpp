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

}  // namespace velkor::departments
