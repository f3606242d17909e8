#pragma once

#include "app/app_context.hpp"
#include "shared/route_table.hpp"

namespace velkor::walkin {

// Walk-in lab billing: quick registration, estimate and paid order.
Module make_walkin_module(AppContext& app);

}  // namespace velkor::walkin
