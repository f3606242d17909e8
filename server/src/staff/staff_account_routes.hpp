#pragma once

#include "db/database.hpp"
#include "shared/route_table.hpp"

namespace velkor::staff {

// Administrators' writes to staff accounts: PATCH/POST /api/v1/staff-users, password reset and
// the doctors' OPD fee.
Module make_staff_accounts_module(db::Database& database);

}  // namespace velkor::staff
