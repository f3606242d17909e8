#pragma once

#include <optional>
#include <string>
#include <vector>

#include "db/database.hpp"
#include "departments/department.hpp"

namespace velkor::departments {

// SQL of departments. Every query is limited to one facility.
class DepartmentRepository final {
  public:
    explicit DepartmentRepository(db::Connection& connection) : m_db(connection) {}

    // By name; all of them, or only the active or inactive ones.
    std::vector<Department> list(const std::string& facility_id,
                                 const std::optional<bool>& is_active);
    // The same list as the JSON array of the answer, written straight from the rows.
    std::string list_json(const std::string& facility_id, const std::optional<bool>& is_active);
    std::optional<Department> find(const std::string& facility_id, const std::string& id);
    void insert(const Department& department, const std::string& created_at);
    // Name, specialty and activation of a department of its facility.
    void update(const Department& department);

  private:
    db::Connection& m_db;
};

}  // namespace velkor::departments
