#pragma once

#include <optional>
#include <string>

namespace velkor::facilities {

struct Facility {
    std::string id;
    std::string name;
    std::optional<std::string> city;
    int utc_offset_minutes = 330;  // calendar days (token numbers, ages) follow the facility
};

}  // namespace velkor::facilities
