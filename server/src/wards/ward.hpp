#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace velkor::wards {

// A ward of a facility, with the number of beds it holds (active or not).
struct Ward {
    std::string id;
    std::string facility_id;
    std::string name;
    std::string ward_type;
    std::optional<std::string> floor;
    std::optional<std::string> building;
    bool is_active = true;
    std::int64_t total_beds = 0;
};

// A bed of a ward. Rent is kept in paise; the answer gives rupees.
struct Bed {
    std::string id;
    std::string facility_id;
    std::string ward_id;
    std::string bed_number;
    std::string bed_type;
    std::int64_t daily_rent_paise = 0;
    std::string status;
    bool is_active = true;
};

// The answers' shapes; found by nlohmann-json, so records and lists of them are sent as they are.
void to_json(nlohmann::json& out, const Ward& ward);
void to_json(nlohmann::json& out, const Bed& bed);

}  // namespace velkor::wards
