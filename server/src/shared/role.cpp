#include "shared/role.hpp"

#include <array>
#include <utility>

namespace velkor {

namespace {

constexpr std::array<std::pair<Role, std::string_view>, 6> kNames{{
    {Role::Admin, "ADMIN"},
    {Role::Doctor, "DOCTOR"},
    {Role::Nurse, "NURSE"},
    {Role::Receptionist, "RECEPTIONIST"},
    {Role::Pharmacist, "PHARMACIST"},
    {Role::LabTech, "LAB_TECH"},
}};

}  // namespace

std::string_view role_name(Role role) {
    for (const auto& [value, name] : kNames) {
        if (value == role) {
            return name;
        }
    }
    return "";
}

std::optional<Role> parse_role(std::string_view name) {
    for (const auto& [value, text] : kNames) {
        if (text == name) {
            return value;
        }
    }
    return std::nullopt;
}

}  // namespace velkor
