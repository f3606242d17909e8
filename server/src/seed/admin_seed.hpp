#pragma once

#include <string>

#include "db/database.hpp"

namespace velkor::seed {

// The demo facility's wards and beds, charge catalogue and referral doctors with a rate and a
// voucher. Runs inside the demo seed's transaction.
void seed_admin_demo(db::Connection& connection, const std::string& facility_id,
                     const std::string& now);

}  // namespace velkor::seed
