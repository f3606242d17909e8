#pragma once

#include "db/database.hpp"
#include "shared/route_table.hpp"

namespace velkor::health {

// GET /health: reachability check of the server setup screen, without authorisation.
Module make_health_module(db::Database& database);

}  // namespace velkor::health
