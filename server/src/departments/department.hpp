#pragma once

#include <optional>
#include <string>
#include <tuple>

#include "db/record.hpp"

namespace velkor::departments {

// A clinical department of a facility: what the repository returns and the service hands on.
struct Department {
    std::string id;
    std::string facility_id;
    std::string name;
    std::optional<std::string> specialty;
    bool is_active = true;

    static constexpr auto fields() {
        return std::tuple{db::field("id", "id", &Department::id),
                          db::field("facility_id", "facility_id", &Department::facility_id),
                          db::field("name", "name", &Department::name),
                          db::field("specialty", "specialty", &Department::specialty),
                          db::field("is_active", "is_active", &Department::is_active)};
    }
};

}  // namespace velkor::departments
