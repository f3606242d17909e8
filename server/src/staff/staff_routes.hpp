#pragma once

#include "app/app_context.hpp"
#include "shared/route_table.hpp"

namespace velkor::staff {

// GET /api/v1/staff-users.
Module make_staff_module(AppContext& app);

}  // namespace velkor::staff
