#pragma once

#include "db/database.hpp"
#include "shared/event_bus.hpp"
#include "shared/route_table.hpp"
#include "shared/timeline.hpp"

namespace velkor::admissions {

// Admission, the active list, detail, bed transfer, the register and the printable documents:
// /zuruvav/admissions..., /zuruvav/reports/admission-discharge-register...
Module make_admissions_module(db::Database& database, EventBus& events,
                              std::vector<TimelineSource>& timeline);

}  // namespace velkor::admissions
