#pragma once

#include "db/database.hpp"
#include "shared/route_table.hpp"

namespace velkor::quality {

// Quality indicators computed from the facility's own records.
Module make_quality_module(db::Database& database);

}  // namespace velkor::quality
