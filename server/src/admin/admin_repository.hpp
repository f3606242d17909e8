#pragma once

#include <optional>
#include <string>
#include <vector>

#include "db/database.hpp"

namespace velkor::admin {

// SQL of the facility catalogues that other modules read: facilities, departments, staff.
class AdminRepository final {
  public:
    explicit AdminRepository(db::Connection& connection) : m_db(connection) {}

    std::optional<db::Json> find_facility(const std::string& id);
    // The facility that /health names: the demo facility when present, else the first one.
    std::optional<db::Json> default_facility();
    std::vector<db::Json> departments(const std::string& facility_id,
                                      const std::optional<bool>& is_active);
    std::optional<db::Json> find_department(const std::string& facility_id, const std::string& id);
    std::vector<db::Json> staff_users(const std::string& facility_id,
                                      const std::optional<std::string>& role,
                                      const std::optional<bool>& is_active);
    std::optional<db::Json> find_staff_user(const std::string& facility_id, const std::string& id);

  private:
    db::Connection& m_db;
};

}  // namespace velkor::admin

namespace velkor::admin {

// Today's calendar date at the facility (its UTC offset); UTC for an unknown facility.
std::string facility_today(db::Connection& connection, const std::string& facility_id);

}  // namespace velkor::admin
