#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

namespace velkor::registration {

// How one patient field shows on a facility's registration form.
struct FieldSetting {
    std::string field_key;
    std::string section;
    bool is_visible = true;
    bool is_required = false;
    std::int64_t display_order = 0;
};

void to_json(nlohmann::json& out, const FieldSetting& setting);

}  // namespace velkor::registration
