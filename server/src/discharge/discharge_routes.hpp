#pragma once

#include "db/database.hpp"
#include "shared/event_bus.hpp"
#include "shared/route_table.hpp"

namespace velkor::discharge {

// Discharge of an admission: /zuruvav/discharge/{admissionId}/summary (read, replace, finalize,
// pdf) and /initiate.
Module make_discharge_module(db::Database& database, EventBus& events);

}  // namespace velkor::discharge
