#pragma once

#include "db/database.hpp"
#include "shared/event_bus.hpp"
#include "shared/route_table.hpp"

namespace velkor::theatre {

// The operation theatre schedule: /zuruvav/ot/schedules (day list, booking) and each booking's
// /status, /cancel, /checklist and /post-op.
Module make_theatre_module(db::Database& database, EventBus& events);

}  // namespace velkor::theatre
