#pragma once

#include <chrono>
#include <string>

#include "db/database.hpp"

namespace velkor::seed {

// The demo billing desk: outpatient invoices of the last days (paid, pending, refunded) and a few
// paid walk-in lab sales. Runs inside the demo seed's transaction, after visits and the lab
// catalogue exist.
void seed_billing_demo(db::Connection& connection, const std::string& facility_id,
                       std::chrono::system_clock::time_point now);

}  // namespace velkor::seed
