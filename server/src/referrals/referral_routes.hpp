#pragma once

#include "db/database.hpp"
#include "shared/route_table.hpp"

namespace velkor::referrals {

// The referral programme under /referral/: doctors, rates, vouchers and the doctor summary.
// Lists answer with the bare list as the body.
Module make_referrals_module(db::Database& database);

}  // namespace velkor::referrals
