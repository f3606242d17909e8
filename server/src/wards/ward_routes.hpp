#pragma once

#include "db/database.hpp"
#include "shared/route_table.hpp"

namespace velkor::wards {

// Ward and bed type masters, wards and beds: /api/v1/ward-type-master, /api/v1/bed-type-master,
// /api/v1/wards, /api/v1/beds.
Module make_wards_module(db::Database& database);

}  // namespace velkor::wards
