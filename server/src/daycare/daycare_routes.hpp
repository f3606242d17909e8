#pragma once

#include "app/app_context.hpp"
#include "shared/route_table.hpp"

namespace velkor::daycare {

// GET /opd/daycare, POST /opd/daycare/admit and the daycare vitals update POST /clinical/notes.
Module make_daycare_module(AppContext& app);

}  // namespace velkor::daycare
