#pragma once

#include <string>

#include "db/database.hpp"

namespace velkor {

// The facility's calendar is the one calendar of every date a person reads or a rule judges.
// Each facility has a fixed offset east of UTC in minutes (`facilities.utc_offset_minutes`).

// The facility's offset, kept in memory until a facility changes; 0 (UTC) for an unknown one.
int facility_utc_offset(db::Connection& connection, const std::string& facility_id);
// Today's calendar date (YYYY-MM-DD) at the facility.
std::string facility_today(db::Connection& connection, const std::string& facility_id);
// The SQLite date modifier that moves a UTC instant to the facility's local time ("+330
// minutes", "-600 minutes"), bound as a parameter: `date(admitted_at, ?)`.
std::string local_time_modifier(int offset_minutes);

}  // namespace velkor
