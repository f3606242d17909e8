/*
 * Reads and writes the facilities table in two shapes: Facility for the server's rules and
 * FacilityProfile for administration. Column lists come from each struct's fields(), so a field
 * added there joins its SELECT, while the INSERT and UPDATE name their columns by hand.
 */
#include "facilities/facility_repository.hpp"

namespace velkor::facilities {

namespace {

std::string select_facilities() { return "SELECT " + db::columns<Facility>() + " FROM facilities"; }

std::string select_profiles() {
    return "SELECT " + db::columns<FacilityProfile>() + " FROM facilities";
}

}  // namespace

std::optional<Facility> FacilityRepository::find(const std::string& id) {
    return db::select_one<Facility>(m_db, select_facilities() + " WHERE id = ?", {id});
}

std::optional<Facility> FacilityRepository::default_facility() {
    // The comparison is 1 for the demo row and 0 for others, so DESC puts that row first; without
    // it the oldest facility wins, with id settling ties.
    return db::select_one<Facility>(
        m_db, select_facilities() + " ORDER BY id = 'velkor-demo' DESC, created_at, id LIMIT 1");
}

std::vector<FacilityProfile> FacilityRepository::profiles() {
    return db::select<FacilityProfile>(m_db, select_profiles() + " ORDER BY name, id");
}

std::optional<FacilityProfile> FacilityRepository::find_profile(const std::string& id) {
    return db::select_one<FacilityProfile>(m_db, select_profiles() + " WHERE id = ?", {id});
}

// utc_offset_minutes is left out, so the table supplies it and the value in `facility` is ignored.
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
