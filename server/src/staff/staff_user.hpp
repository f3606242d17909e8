#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "shared/role.hpp"

namespace velkor::staff {

// A staff account as other screens see it (never its password hash).
struct StaffUser {
    std::string id;
    std::string facility_id;
    std::string username;
    std::optional<std::string> email;
    std::string name;
    Role role = Role::Nurse;
    bool is_active = true;
    std::optional<std::string> department_id;
    std::optional<std::string> department_name;
    std::optional<std::int64_t> opd_fee_paise;  // money is kept in paise
};

// The answer's shape; `opd_fee` in rupees (or null).
void to_json(nlohmann::json& out, const StaffUser& user);

}  // namespace velkor::staff
