#pragma once

#include "app/app_context.hpp"
#include "shared/route_table.hpp"

namespace velkor::purchasing {

// Suppliers (/zirirave/suppliers) and purchase orders with receiving (/zirirave/purchase).
Module make_purchasing_module(AppContext& app);

}  // namespace velkor::purchasing
