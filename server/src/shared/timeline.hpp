#pragma once

#include <functional>
#include <string>
#include <vector>

#include "db/database.hpp"

namespace velkor {

// A module's contribution to a patient's timeline: events with `id`, `type`, `event_date`,
// `ref_id`, `summary` and `status`. Modules add theirs when their routes are built.
using TimelineSource = std::function<std::vector<db::Json>(
    db::Connection& connection, const std::string& facility_id, const std::string& patient_id)>;

}  // namespace velkor
