#pragma once

#include "app/app_context.hpp"
#include "shared/route_table.hpp"

namespace velkor::health {

// GET /health: reachability check of the server setup screen, without authorisation.
Module make_health_module(AppContext& app);

}  // namespace velkor::health
