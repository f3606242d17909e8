#pragma once

#include "db/database.hpp"
#include "shared/event_bus.hpp"
#include "shared/route_table.hpp"

namespace velkor::displays {

// Waiting-hall displays: their administration under /api/v1/queue-displays, and what a paired
// display itself calls under /displays (its own token, never a staff session).
Module make_displays_module(db::Database& database, EventBus& events);

}  // namespace velkor::displays
