#pragma once

#include "app/app_context.hpp"
#include "shared/route_table.hpp"

namespace velkor::departments {

// GET /api/v1/departments.
Module make_departments_module(AppContext& app);

}  // namespace velkor::departments
