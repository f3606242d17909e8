#pragma once

#include "db/database.hpp"
#include "shared/route_table.hpp"

namespace velkor::dispensing {

// Sales (/zirirave/dispense), returns (/zirirave/returns) and the register of scheduled sales
// (/zirirave/schedule-register), which has no route that changes it.
Module make_dispensing_module(db::Database& database);

}  // namespace velkor::dispensing
