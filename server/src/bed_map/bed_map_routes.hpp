#pragma once

#include "app/app_context.hpp"
#include "shared/route_table.hpp"

namespace velkor::bed_map {

// /zuruvav/bed-map and its event stream /zuruvav/bed-map/sse.
Module make_bed_map_module(AppContext& app);

}  // namespace velkor::bed_map
