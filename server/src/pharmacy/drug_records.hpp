#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velkor::pharmacy {

// A drug of the catalogue as the drug search gives it: `stock` counts the units of its batches
// that have not expired.
struct DrugMatch {
    std::string id;
    std::string name;
    std::string generic_name;
    std::string schedule;
    std::optional<std::string> form;
    std::vector<std::string> standard_doses;  // strengths, first one offered first
    bool is_active = true;
    std::int64_t stock = 0;
};

}  // namespace velkor::pharmacy
