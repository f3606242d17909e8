#pragma once

#include <optional>
#include <string_view>

namespace velkor {

// The roles of staff accounts; their names are what the database and the client use.
enum class Role { Admin, Doctor, Nurse, Receptionist, Pharmacist, LabTech };

std::string_view role_name(Role role);
// None for a name that is no role.
std::optional<Role> parse_role(std::string_view name);

}  // namespace velkor
