#pragma once

#include "app/app_context.hpp"
#include "shared/route_table.hpp"

namespace velkor::displays {

// Waiting-hall displays: their administration under /api/v1/queue-displays, and what a paired
// display itself calls under /displays (its own token, never a staff session).
Module make_displays_module(AppContext& app);

}  // namespace velkor::displays
