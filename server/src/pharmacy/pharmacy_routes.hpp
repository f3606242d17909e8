#pragma once

#include "app/app_context.hpp"
#include "shared/route_table.hpp"

namespace velkor::pharmacy {

// The drug catalogue as other screens read it: GET /dirirar/drugs/search?q=…&limit=….
Module make_pharmacy_module(AppContext& app);

}  // namespace velkor::pharmacy
