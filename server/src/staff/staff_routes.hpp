#pragma once

#include "db/database.hpp"
#include "shared/route_table.hpp"

namespace velkor::staff {

// GET /api/v1/staff-users.
Module make_staff_module(db::Database& database);

}  // namespace velkor::staff
