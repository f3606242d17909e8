#pragma once

#include "db/database.hpp"
#include "shared/event_bus.hpp"
#include "shared/route_table.hpp"
#include "shared/timeline.hpp"

namespace velkor::opd {

// OPD visits: POST/GET /opd/visits, GET /opd/visits/{id}. Adds the visits to patient timelines.
Module make_opd_module(db::Database& database, EventBus& events,
                       std::vector<TimelineSource>& timeline);

}  // namespace velkor::opd
