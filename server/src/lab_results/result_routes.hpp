#pragma once

#include "db/database.hpp"
#include "shared/route_table.hpp"

namespace velkor::lab {

// Samples: the result worklist, result entry, sign-off, the report PDF and the lab's figures.
Module make_results_module(db::Database& database);

}  // namespace velkor::lab
