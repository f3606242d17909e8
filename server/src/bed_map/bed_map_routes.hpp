#pragma once

#include "db/database.hpp"
#include "shared/event_bus.hpp"
#include "shared/route_table.hpp"

namespace velkor::bed_map {

// /zuruvav/bed-map and its event stream /zuruvav/bed-map/sse.
Module make_bed_map_module(db::Database& database, EventBus& events);

}  // namespace velkor::bed_map
