#pragma once

#include "app/app_context.hpp"
#include "shared/route_table.hpp"

namespace velkor::facilities {

// Facilities (branches) and the writes to departments:
// GET/POST /api/v1/facilities, PATCH /api/v1/facilities/{id},
// POST /api/v1/departments, PATCH /api/v1/departments/{id}.
Module make_facility_setup_module(AppContext& app);

}  // namespace velkor::facilities
