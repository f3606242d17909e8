/*
 * Describes wards and beds as records whose fields() tables tie a SQL expression and an answer key
 * to each struct member. WardRepository builds its SELECT lists from these tables and reads rows
 * back into the structs. Its INSERT and UPDATE statements name their columns by hand, so a new
 * stored column has to be added there as well.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>

#include "db/record.hpp"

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
    // Computed by the subquery in fields() and never written; a Ward built from a request body
    // holds 0 until it is read back.
    std::int64_t total_beds = 0;

    // The expressions carry the alias w, so the query must read FROM wards w; the subquery needs
    // it to tie beds to the outer row.
    static constexpr auto fields() {
        return std::tuple{db::field("w.id", "id", &Ward::id),
                          db::field("w.facility_id", "facility_id", &Ward::facility_id),
                          db::field("w.name", "name", &Ward::name),
                          db::field("w.ward_type", "ward_type", &Ward::ward_type),
                          db::field("w.floor", "floor", &Ward::floor),
                          db::field("w.building", "building", &Ward::building),
                          db::field("w.is_active", "is_active", &Ward::is_active),
                          db::field("(SELECT COUNT(*) FROM beds b WHERE b.ward_id = w.id)",
                                    "total_beds", &Ward::total_beds)};
    }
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

    // These names have no alias, unlike those of Ward, and suit a query on beds alone.
    static constexpr auto fields() {
        return std::tuple{db::field("id", "id", &Bed::id),
                          db::field("facility_id", "facility_id", &Bed::facility_id),
                          db::field("ward_id", "ward_id", &Bed::ward_id),
                          db::field("bed_number", "bed_number", &Bed::bed_number),
                          db::field("bed_type", "bed_type", &Bed::bed_type),
                          db::money("daily_rent_paise", "daily_rent", &Bed::daily_rent_paise),
                          db::field("status", "status", &Bed::status),
                          db::field("is_active", "is_active", &Bed::is_active)};
    }
};

}  // namespace velkor::wards
