#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace velkor::departments {

// A clinical department of a facility: what the repository returns and the service hands on.
struct Department {
    std::string id;
    std::string facility_id;
    std::string name;
    std::optional<std::string> specialty;
    bool is_active = true;
};

// The answer's shape: `id`, `facility_id`, `name`, `specialty` (or null), `is_active`. Found by
// nlohmann-json, so a `Department` or a list of them can be sent as they are.
void to_json(nlohmann::json& out, const Department& department);

}  // namespace velkor::departments
