#pragma once

#include "db/database.hpp"
#include "shared/route_table.hpp"

namespace velkor::departments {

// GET /api/v1/departments.
Module make_departments_module(db::Database& database);

}  // namespace velkor::departments
