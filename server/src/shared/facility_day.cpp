#include "shared/facility_day.hpp"

#include <sqlite3.h>

#include <chrono>

#include "db/table_cache.hpp"
#include "shared/clock.hpp"

namespace velkor {

int facility_utc_offset(db::Connection& connection, const std::string& facility_id) {
    // Nearly every request asks for the facility's day: its offset is kept in memory until a
    // facility changes. Keyed by database file too, as tests run several databases in one process.
    static db::TableCache<std::string, int> offsets("facilities");
    const char* file = sqlite3_db_filename(connection.handle(), "main");
    return offsets.get(std::string(file ? file : "") + '\n' + facility_id, [&] {
        const auto row = connection.query_one(
            "SELECT utc_offset_minutes FROM facilities WHERE id = ?", {facility_id});
        return row ? row->at("utc_offset_minutes").get<int>() : 0;
    });
}

std::string facility_today(db::Connection& connection, const std::string& facility_id) {
    return clock::local_date(std::chrono::system_clock::now(),
                             facility_utc_offset(connection, facility_id));
}

std::string local_time_modifier(int offset_minutes) {
    return (offset_minutes < 0 ? "" : "+") + std::to_string(offset_minutes) + " minutes";
}

}  // namespace velkor
