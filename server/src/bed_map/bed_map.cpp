#include "bed_map/bed_map.hpp"

#include <map>

namespace velkor::bed_map {

std::vector<MapWard> BedMapRepository::wards(const std::string& facility_id) {
    std::vector<MapWard> wards;
    std::map<std::string, std::size_t> index;
    for (const auto& row : m_db.query("SELECT id, name, ward_type FROM wards WHERE facility_id = ?"
                                      " AND is_active = 1 AND ward_type <> 'OT'"
                                      " ORDER BY name, id",
                                      {facility_id})) {
        index[row.at("id")] = wards.size();
        wards.push_back({.id = row.at("id"),
                         .name = row.at("name"),
                         .ward_type = row.at("ward_type"),
                         .beds = {}});
    }
    // Bed numbers sort as people read them: G-2 before G-10.
    for (const auto& row : m_db.query(
             "SELECT id, ward_id, bed_number, bed_type, status FROM beds WHERE facility_id = ?"
             " AND is_active = 1 ORDER BY ward_id, length(bed_number), bed_number, id",
             {facility_id})) {
        const auto found = index.find(row.at("ward_id").get<std::string>());
        if (found == index.end()) continue;
        wards[found->second].beds.push_back({.id = row.at("id"),
                                             .bed_number = row.at("bed_number"),
                                             .bed_type = row.at("bed_type"),
                                             .status = row.at("status")});
    }
    return wards;
}

std::optional<Bed> BedMapRepository::find_bed(const std::string& facility_id,
                                              const std::string& bed_id) {
    const auto row = m_db.query_one(
        "SELECT b.id, b.ward_id, w.name AS ward_name, b.bed_number, b.status,"
        " b.is_active AND w.is_active AS active, w.ward_type = 'OT' AS theatre,"
        " b.daily_rent_paise FROM beds b"
        " JOIN wards w ON w.id = b.ward_id WHERE b.facility_id = ? AND b.id = ?",
        {facility_id, bed_id});
    if (!row) return std::nullopt;
    return Bed{.id = row->at("id"),
               .ward_id = row->at("ward_id"),
               .ward_name = row->at("ward_name"),
               .bed_number = row->at("bed_number"),
               .status = row->at("status"),
               .active = row->at("active").get<int>() == 1,
               .theatre = row->at("theatre").get<int>() == 1,
               .daily_rent_paise = row->at("daily_rent_paise").get<std::int64_t>()};
}

bool BedMapRepository::occupy(const std::string& bed_id, const std::string& now) {
    return m_db.run(
               "UPDATE beds SET status = 'OCCUPIED', updated_at = ? WHERE id = ?"
               " AND status = 'AVAILABLE' AND is_active = 1",
               {now, bed_id}) == 1;
}

void BedMapRepository::release(const std::string& bed_id, const std::string& now) {
    m_db.run(
        "UPDATE beds SET status = 'AVAILABLE', updated_at = ? WHERE id = ? AND status = "
        "'OCCUPIED'",
        {now, bed_id});
}

void publish_changed(EventBus& hub, const std::string& facility_id) {
    hub.publish(facility_id, kTopic, {{"type", "BED_MAP_UPDATED"}});
}

}  // namespace velkor::bed_map
