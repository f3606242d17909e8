#pragma once

#include "app/app_context.hpp"
#include "shared/route_table.hpp"

namespace velkor::discharge {

// Discharge of an admission: /zuruvav/discharge/{admissionId}/summary (read, replace, finalize,
// pdf) and /initiate.
Module make_discharge_module(AppContext& app);

}  // namespace velkor::discharge
