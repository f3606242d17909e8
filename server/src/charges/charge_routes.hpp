#pragma once

#include "db/database.hpp"
#include "shared/route_table.hpp"

namespace velkor::charges {

// The in-patient charge catalogue: GET/POST /api/v1/ipd-charge-catalog, PATCH .../{id}.
Module make_charges_module(db::Database& database);

}  // namespace velkor::charges
