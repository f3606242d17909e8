#pragma once

#include "app/app_context.hpp"
#include "shared/route_table.hpp"

namespace velkor::theatre {

// The operation theatre schedule: /zuruvav/ot/schedules (day list, booking) and each booking's
// /status, /cancel, /checklist and /post-op.
Module make_theatre_module(AppContext& app);

}  // namespace velkor::theatre
