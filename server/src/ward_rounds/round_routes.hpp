#pragma once

#include "db/database.hpp"
#include "shared/route_table.hpp"

namespace velkor::ward_rounds {

// Ward rounds of an admission: /zuruvav/rounds/{admissionId}/notes, nurse-notes, vitals, orders.
Module make_ward_rounds_module(db::Database& database);

}  // namespace velkor::ward_rounds
