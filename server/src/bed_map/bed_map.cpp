/*
 * Reads a facility's wards and beds and switches a bed between AVAILABLE and OCCUPIED. The map
 * comes from two queries, wards first and then beds, joined in memory through an index of ward
 * ids. Each status update names the state it expects in its WHERE clause, so the database decides
 * whether the change applies. The caller owns the transaction and calls publish_changed once it
 * has committed.
 */
#include "bed_map/bed_map.hpp"

#include <map>

namespace velkor::bed_map {

std::vector<MapWard> BedMapRepository::wards(const std::string& facility_id) {
    auto wards = db::select<MapWard>(m_db,
                                     "SELECT " + db::columns<MapWard>() +
                                         " FROM wards WHERE facility_id = ?"
                                         " AND is_active = 1 AND ward_type <> 'OT'"
                                         " ORDER BY name, id",
                                     {facility_id});
    // Holds positions in `wards`, which stay right because the vector neither grows nor is
    // reordered after this loop.
    std::map<std::string, std::size_t, std::less<>> index;
    for (std::size_t i = 0; i < wards.size(); ++i) index[wards[i].id] = i;
    // Bed numbers sort as people read them: G-2 before G-10.
    m_db.each_row("SELECT " + db::columns<MapBed>() +
                      " FROM beds WHERE facility_id = ?"
                      " AND is_active = 1 ORDER BY ward_id, length(bed_number), bed_number, id",
                  {facility_id}, [&](const db::RowView& row) {
                      // Column 1 is ward_id, the second entry of MapBed::fields(); reordering
                      // those fields would break this lookup. Beds of a ward the first query left
                      // out, such as an OT ward, find no entry and are skipped.
                      const auto found = index.find(row.text(1));
                      if (found != index.end()) {
                          wards[found->second].beds.push_back(db::from_row<MapBed>(row));
                      }
                      return true;
                  });
    return wards;
}

std::optional<Bed> BedMapRepository::find_bed(const std::string& facility_id,
                                              const std::string& bed_id) {
    // Inactive and theatre beds are returned too, marked by `active` and `theatre`, so the caller
    // can tell them from an unknown id.
    return db::select_one<Bed>(m_db,
                               "SELECT " + db::columns<Bed>() +
                                   " FROM beds b JOIN wards w ON w.id = b.ward_id"
                                   " WHERE b.facility_id = ? AND b.id = ?",
                               {facility_id, bed_id});
}

bool BedMapRepository::occupy(const std::string& bed_id, const std::string& now) {
    // Test and write are one statement: when two admissions want the same bed, the second matches
    // no row, the count is 0 and it gets false.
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
