#pragma once

#include "db/database.hpp"
#include "shared/route_table.hpp"
#include "shared/timeline.hpp"

namespace velkor::walkin {

// Walk-in lab billing: quick registration, estimate and paid order.
Module make_walkin_module(db::Database& database, std::vector<TimelineSource>& timeline);

}  // namespace velkor::walkin
