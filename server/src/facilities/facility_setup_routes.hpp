#pragma once

#include "db/database.hpp"
#include "shared/route_table.hpp"

namespace velkor::facilities {

// Facilities (branches) and the writes to departments:
// GET/POST /api/v1/facilities, PATCH /api/v1/facilities/{id},
// POST /api/v1/departments, PATCH /api/v1/departments/{id}.
Module make_facility_setup_module(db::Database& database);

}  // namespace velkor::facilities
