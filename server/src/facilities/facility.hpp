#pragma once

#include <optional>
#include <string>
#include <tuple>

#include "db/record.hpp"

namespace velkor::facilities {

// A facility as the server's rules read it: calendar days (token numbers, ages, reports) follow
// the facility's offset from UTC.
struct Facility {
    std::string id;
    std::string name;
    std::optional<std::string> city;
    int utc_offset_minutes = 330;

    static constexpr auto fields() {
        return std::tuple{
            db::field("id", "id", &Facility::id), db::field("name", "name", &Facility::name),
            db::field("city", "city", &Facility::city),
            db::field("utc_offset_minutes", "utc_offset_minutes", &Facility::utc_offset_minutes)};
    }
};

// A facility as the administration area lists and edits it. The offset is answered, never
// written here: documents the desks print state their times in the facility's zone.
struct FacilityProfile {
    std::string id;
    std::string name;
    std::string type;  // HOSPITAL, CLINIC, ...
    std::optional<std::string> address;
    int utc_offset_minutes = 330;

    static constexpr auto fields() {
        return std::tuple{db::field("id", "id", &FacilityProfile::id),
                          db::field("name", "name", &FacilityProfile::name),
                          db::field("type", "type", &FacilityProfile::type),
                          db::field("address", "address", &FacilityProfile::address),
                          db::field("utc_offset_minutes", "utc_offset_minutes",
                                    &FacilityProfile::utc_offset_minutes)};
    }
};

}  // namespace velkor::facilities
