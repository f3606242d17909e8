#pragma once

#include "db/database.hpp"
#include "shared/route_table.hpp"

namespace velkor::lab {

// The quality-control log: /zodoza/qc. Runs are only added, never changed.
Module make_qc_module(db::Database& database);

}  // namespace velkor::lab
