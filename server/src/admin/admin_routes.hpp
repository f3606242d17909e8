#pragma once

#include "app/app_context.hpp"
#include "shared/route_table.hpp"

namespace velkor::admin {

// The facility catalogues read across modules: /api/v1/departments, /api/v1/staff-users.
Module make_admin_module(AppContext& app);

}  // namespace velkor::admin
