#pragma once

#include <vector>

#include "db/database.hpp"
#include "shared/auth_user.hpp"
#include "staff/staff_repository.hpp"

namespace velkor::staff {

// Staff lists for pickers (doctors of a department, ...): the user's own facility only.
class StaffService final {
  public:
    explicit StaffService(db::Database& database) : m_database(database) {}

    std::vector<StaffUser> list(const AuthUser& user, const StaffFilter& filter);

  private:
    db::Database& m_database;
};

}  // namespace velkor::staff
