#pragma once

#include "app/app_context.hpp"
#include "shared/route_table.hpp"

namespace velkor::lab {

// Lab orders from the desk, their pending accession list and accession: /zodoza/orders.
Module make_orders_module(AppContext& app);

}  // namespace velkor::lab
