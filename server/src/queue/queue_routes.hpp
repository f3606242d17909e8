#pragma once

#include "db/database.hpp"
#include "shared/event_bus.hpp"
#include "shared/route_table.hpp"

namespace velkor::queue {

// The OPD queue: GET /opd/queue/{departmentId}, the token actions under /opd/tokens, visit
// status changes (PATCH /opd/visits/{id}/status) and the department's event stream
// GET /opd/realtime/queue?dept=….
Module make_queue_module(db::Database& database, EventBus& events);

}  // namespace velkor::queue
