#pragma once

#include <string>
#include <vector>

#include "db/database.hpp"
#include "registration/field_setting.hpp"

namespace velkor::registration {

// SQL of the registration form's field settings.
class FieldConfigRepository final {
  public:
    explicit FieldConfigRepository(db::Connection& connection) : m_db(connection) {}

    // By section, then display order.
    std::vector<FieldSetting> load(const std::string& facility_id);
    void remove_all(const std::string& facility_id);
    void insert(const std::string& facility_id, const FieldSetting& setting);

  private:
    db::Connection& m_db;
};

}  // namespace velkor::registration
