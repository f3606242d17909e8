#pragma once

#include <string>
#include <vector>

#include "db/database.hpp"

namespace velkor::registration {

// The registration form's field settings of a facility.
std::vector<db::Json> load_field_config(db::Connection& connection, const std::string& facility_id);
// Checks and stores the whole list (replacing the facility's settings).
std::vector<db::Json> replace_field_config(db::Connection& connection,
                                           const std::string& facility_id, const db::Json& entries);
// The demo facility's settings: every field visible, names and gender required.
void seed_field_config(db::Connection& connection, const std::string& facility_id);

}  // namespace velkor::registration
