#pragma once

#include "db/database.hpp"
#include "shared/route_table.hpp"

namespace velkor::ipd_billing {

// The in-patient billing account: /zuruvav/billing...
Module make_ipd_billing_module(db::Database& database);

}  // namespace velkor::ipd_billing
