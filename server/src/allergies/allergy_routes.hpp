#pragma once

#include "db/database.hpp"
#include "shared/route_table.hpp"

namespace velkor::allergies {

// A patient's allergies (/patients/{id}/allergies).
Module make_allergies_module(db::Database& database);

}  // namespace velkor::allergies
