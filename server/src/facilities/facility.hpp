#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace velkor::facilities {

struct Facility {
    std::string id;
    std::string name;
    std::optional<std::string> city;
    int utc_offset_minutes = 330;  // calendar days (token numbers, ages) follow the facility
};

// A facility as the administration area lists and edits it.
struct FacilityProfile {
    std::string id;
    std::string name;
    std::string type;  // HOSPITAL, CLINIC, ...
    std::optional<std::string> address;
};

// The answer's shape: `id`, `name`, `type`, `address` (or null).
void to_json(nlohmann::json& out, const FacilityProfile& facility);

}  // namespace velkor::facilities
