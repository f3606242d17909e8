#pragma once

#include "app/app_context.hpp"
#include "shared/route_table.hpp"

namespace velkor::opd {

// OPD visits: POST/GET /opd/visits, GET /opd/visits/{id}. Adds the visits to patient timelines.
Module make_opd_module(AppContext& app);

}  // namespace velkor::opd
