#pragma once

#include "db/database.hpp"
#include "shared/route_table.hpp"

namespace velkor::purchasing {

// Suppliers (/zirirave/suppliers) and purchase orders with receiving (/zirirave/purchase).
Module make_purchasing_module(db::Database& database);

}  // namespace velkor::purchasing
