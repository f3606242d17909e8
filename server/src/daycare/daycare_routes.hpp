#pragma once

#include "db/database.hpp"
#include "shared/route_table.hpp"

namespace velkor::daycare {

// GET /opd/daycare, POST /opd/daycare/admit and the daycare vitals update POST /clinical/notes.
Module make_daycare_module(db::Database& database);

}  // namespace velkor::daycare
