#pragma once

#include <optional>
#include <string>
#include <vector>

#include "db/database.hpp"
#include "departments/department.hpp"
#include "shared/auth_user.hpp"

namespace velkor::departments {

// The rules about departments: staff see those of their own facility; administrators add and
// change them there, never in another facility.
class DepartmentService final {
  public:
    explicit DepartmentService(db::Database& database) : m_database(database) {}

    // The user's facility's departments as the answer's JSON array.
    std::string list_json(const AuthUser& user, const std::optional<bool>& is_active);
    // `name` (required), `specialty`, `is_active`; a body naming another facility is refused.
    Department create(const AuthUser& user, const db::Json& body);
    Department update(const AuthUser& user, const std::string& id, const db::Json& body);

  private:
    db::Database& m_database;
};

}  // namespace velkor::departments
