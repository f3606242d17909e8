#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "db/database.hpp"
#include "registration/field_setting.hpp"
#include "shared/auth_user.hpp"

namespace velkor::registration {

// The registration form's field settings of the user's facility.
class FieldConfigService final {
  public:
    explicit FieldConfigService(db::Database& database) : m_database(database) {}

    std::vector<FieldSetting> load(const AuthUser& user);
    // Checks the whole list (400 with `details` by position) and stores it in place of the old one.
    std::vector<FieldSetting> replace(const AuthUser& user, const nlohmann::json& entries);

  private:
    db::Database& m_database;
};

// The demo facility's settings: every field visible, names and gender required (call inside the
// seed's transaction).
void seed_field_config(db::Connection& connection, const std::string& facility_id);

}  // namespace velkor::registration
