#pragma once

#include "app/app_context.hpp"
#include "shared/route_table.hpp"

namespace velkor::quality {

// Quality indicators computed from the facility's own records.
Module make_quality_module(AppContext& app);

}  // namespace velkor::quality
