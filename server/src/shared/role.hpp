#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace velkor {

// The roles of staff accounts; their names are what the database and the client use.
enum class Role { Admin, Doctor, Nurse, Receptionist, Pharmacist, LabTech };

std::string_view role_name(Role role);
// None for a name that is no role.
std::optional<Role> parse_role(std::string_view name);

// Who may change the facility's set-up.
inline const std::vector<Role> kAdminOnly{Role::Admin};
// Who works with admitted patients: reading the in-patient records and admitting.
inline const std::vector<Role> kInpatientStaff{Role::Admin, Role::Doctor, Role::Nurse,
                                               Role::Receptionist};
// Who may move a patient to another bed.
inline const std::vector<Role> kBedMovers{Role::Admin, Role::Doctor, Role::Nurse};

}  // namespace velkor

namespace velkor::db {

template <typename E>
struct EnumText;

// A role as stored and answered: its name (the table's CHECK admits only known roles).
template <>
struct EnumText<Role> {
    static Role parse(std::string_view name) { return parse_role(name).value_or(Role::Nurse); }
    static std::string_view name(Role role) { return role_name(role); }
};

}  // namespace velkor::db
