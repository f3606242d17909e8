#pragma once

#include "app/app_context.hpp"
#include "shared/route_table.hpp"

namespace velkor::ipd_billing {

// The in-patient billing account: /zuruvav/billing...
Module make_ipd_billing_module(AppContext& app);

}  // namespace velkor::ipd_billing
