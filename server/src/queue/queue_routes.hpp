#pragma once

#include "app/app_context.hpp"
#include "shared/route_table.hpp"

namespace velkor::queue {

// The OPD queue: GET /opd/queue/{departmentId}, the token actions under /opd/tokens, visit
// status changes (PATCH /opd/visits/{id}/status) and the department's event stream
// GET /opd/realtime/queue?dept=….
Module make_queue_module(AppContext& app);

}  // namespace velkor::queue
