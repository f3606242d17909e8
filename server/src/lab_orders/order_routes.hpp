#pragma once

#include "db/database.hpp"
#include "shared/route_table.hpp"
#include "shared/timeline.hpp"

namespace velkor::lab {

// Lab orders from the desk, their pending accession list and accession: /zodoza/orders.
Module make_orders_module(db::Database& database, std::vector<TimelineSource>& timeline);

}  // namespace velkor::lab
