/*
 * Turns a department into the object an answer carries. A missing specialty is written as null, so
 * the key is there either way.
 */
#include "departments/department.hpp"

namespace velkor::departments {

void to_json(nlohmann::json& out, const Department& department) {
    out = {{"id", department.id},
           {"facility_id", department.facility_id},
           {"name", department.name},
           {"specialty", department.specialty ? nlohmann::json(*department.specialty) : nullptr},
           {"is_active", department.is_active}};
}

}  // namespace velkor::departments
