#include "facilities/facility_repository.hpp"

#include <chrono>

#include "shared/clock.hpp"

namespace velkor::facilities {

namespace {

constexpr const char* kColumns = "SELECT id, name, city, utc_offset_minutes FROM facilities";

Facility from_row(const db::Json& row) {
    const auto& city = row.at("city");
    return Facility{
        .id = row.at("id"),
        .name = row.at("name"),
        .city = city.is_string() ? std::optional(city.get<std::string>()) : std::nullopt,
        .utc_offset_minutes = row.at("utc_offset_minutes").get<int>()};
}

}  // namespace

std::optional<Facility> FacilityRepository::find(const std::string& id) {
    const auto row = m_db.query_one(std::string(kColumns) + " WHERE id = ?", {id});
    return row ? std::optional(from_row(*row)) : std::nullopt;
}

std::optional<Facility> FacilityRepository::default_facility() {
    const auto row = m_db.query_one(std::string(kColumns) +
                                    " ORDER BY id = 'velkor-demo' DESC, created_at, id LIMIT 1");
    return row ? std::optional(from_row(*row)) : std::nullopt;
}

std::string facility_today(db::Connection& connection, const std::string& facility_id) {
    const auto facility = FacilityRepository(connection).find(facility_id);
    return clock::local_date(std::chrono::system_clock::now(),
                             facility ? facility->utc_offset_minutes : 0);
}

}  // namespace velkor::facilities
