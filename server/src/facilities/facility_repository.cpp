#include "facilities/facility_repository.hpp"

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

constexpr const char* kProfileColumns = "SELECT id, name, type, address FROM facilities";

FacilityProfile profile_from_row(const db::Json& row) {
    const auto& address = row.at("address");
    return FacilityProfile{
        .id = row.at("id"),
        .name = row.at("name"),
        .type = row.at("type"),
        .address = address.is_string() ? std::optional(address.get<std::string>()) : std::nullopt};
}

}  // namespace

void to_json(nlohmann::json& out, const FacilityProfile& facility) {
    out = {{"id", facility.id},
           {"name", facility.name},
           {"type", facility.type},
           {"address", facility.address ? nlohmann::json(*facility.address) : nullptr}};
}

std::optional<Facility> FacilityRepository::find(const std::string& id) {
    const auto row = m_db.query_one(std::string(kColumns) + " WHERE id = ?", {id});
    return row ? std::optional(from_row(*row)) : std::nullopt;
}

std::optional<Facility> FacilityRepository::default_facility() {
    const auto row = m_db.query_one(std::string(kColumns) +
                                    " ORDER BY id = 'velkor-demo' DESC, created_at, id LIMIT 1");
    return row ? std::optional(from_row(*row)) : std::nullopt;
}

std::vector<FacilityProfile> FacilityRepository::profiles() {
    std::vector<FacilityProfile> facilities;
    for (const auto& row : m_db.query(std::string(kProfileColumns) + " ORDER BY name, id")) {
        facilities.push_back(profile_from_row(row));
    }
    return facilities;
}

std::optional<FacilityProfile> FacilityRepository::find_profile(const std::string& id) {
    const auto row = m_db.query_one(std::string(kProfileColumns) + " WHERE id = ?", {id});
    return row ? std::optional(profile_from_row(*row)) : std::nullopt;
}

void FacilityRepository::insert(const FacilityProfile& facility, const std::string& created_at) {
    m_db.run("INSERT INTO facilities (id, name, type, address, created_at) VALUES (?, ?, ?, ?, ?)",
             {facility.id, facility.name, facility.type, db::text_or_null(facility.address),
              created_at});
}

void FacilityRepository::update(const FacilityProfile& facility) {
    m_db.run("UPDATE facilities SET name = ?, type = ?, address = ? WHERE id = ?",
             {facility.name, facility.type, db::text_or_null(facility.address), facility.id});
}

}  // namespace velkor::facilities
