#pragma once

#include "db/database.hpp"
#include "shared/route_table.hpp"

namespace velkor::lab {

// The laboratory's test catalogue and payer prices: /zodoza/catalog.
Module make_catalog_module(db::Database& database);

}  // namespace velkor::lab
