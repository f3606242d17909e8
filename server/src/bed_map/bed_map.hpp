#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "db/database.hpp"
#include "db/record.hpp"
#include "shared/event_bus.hpp"

// The facility's beds as the in-patient screens see them: the live map of wards and bed states,
// and the bed moves admission and transfer make. Occupancy changes only here, inside the
// admission's own transaction.
namespace velkor::bed_map {

inline constexpr const char* kTopic = "beds";

struct MapBed {
    std::string id;
    std::string ward_id;
    std::string bed_number;
    std::string bed_type;
    std::string status;

    static constexpr auto fields() {
        return std::tuple{db::field("id", "id", &MapBed::id),
                          db::field("ward_id", "", &MapBed::ward_id),
                          db::field("bed_number", "bed_number", &MapBed::bed_number),
                          db::field("bed_type", "bed_type", &MapBed::bed_type),
                          db::field("status", "status", &MapBed::status)};
    }
};

struct MapWard {
    std::string id;
    std::string name;
    std::string ward_type;
    std::vector<MapBed> beds;

    static constexpr auto fields() {
        return std::tuple{db::field("id", "id", &MapWard::id),
                          db::field("name", "name", &MapWard::name),
                          db::field("ward_type", "ward_type", &MapWard::ward_type)};
    }
    static void derived_json(nlohmann::json& out, const MapWard& ward) { out["beds"] = ward.beds; }
};

struct Bed {
    std::string id;
    std::string ward_id;
    std::string ward_name;
    std::string bed_number;
    std::string status;
    bool active = false;   // the bed and its ward are both in use
    bool theatre = false;  // an operating table of an OT ward, booked on the theatre schedule
    std::int64_t daily_rent_paise = 0;

    // Read for the admission's rules, never answered.
    static constexpr auto fields() {
        return std::tuple{db::field("b.id", "", &Bed::id),
                          db::field("b.ward_id", "", &Bed::ward_id),
                          db::field("w.name", "", &Bed::ward_name),
                          db::field("b.bed_number", "", &Bed::bed_number),
                          db::field("b.status", "", &Bed::status),
                          db::field("b.is_active AND w.is_active", "", &Bed::active),
                          db::field("w.ward_type = 'OT'", "", &Bed::theatre),
                          db::field("b.daily_rent_paise", "", &Bed::daily_rent_paise)};
    }
};

class BedMapRepository final {
  public:
    explicit BedMapRepository(db::Connection& connection) : m_db(connection) {}

    // Active in-patient wards with their active beds, by ward name and bed number. Theatre
    // (OT) wards hold operating tables, not beds: they belong to the theatre schedule.
    std::vector<MapWard> wards(const std::string& facility_id);
    std::optional<Bed> find_bed(const std::string& facility_id, const std::string& bed_id);
    // AVAILABLE -> OCCUPIED; false when the bed was no longer free.
    bool occupy(const std::string& bed_id, const std::string& now);
    // OCCUPIED -> AVAILABLE, when its patient leaves it.
    void release(const std::string& bed_id, const std::string& now);

  private:
    db::Connection& m_db;
};

// Tells the facility's bed-map watchers to reload. Call after the change committed.
void publish_changed(EventBus& hub, const std::string& facility_id);

}  // namespace velkor::bed_map
