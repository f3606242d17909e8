#pragma once

#include <optional>
#include <string>
#include <vector>

#include "db/database.hpp"
#include "staff/staff_user.hpp"

namespace velkor::staff {

struct StaffFilter {
    std::optional<Role> role;
    std::optional<bool> is_active;
};

// SQL of staff accounts as other modules read them. Every query is limited to one facility.
class StaffRepository final {
  public:
    explicit StaffRepository(db::Connection& connection) : m_db(connection) {}

    std::vector<StaffUser> list(const std::string& facility_id, const StaffFilter& filter);
    std::optional<StaffUser> find(const std::string& facility_id, const std::string& id);

  private:
    db::Connection& m_db;
};

}  // namespace velkor::staff
