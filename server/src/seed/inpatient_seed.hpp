#pragma once

#include <chrono>
#include <string>

#include "db/database.hpp"

namespace velkor::seed {

// The demo in-patient side: more wards (about 120 beds in all, in every state) and a dozen
// patients admitted over the last days, each with an open account, round notes, nurse notes,
// vitals and bedside orders. Runs inside the demo seed's transaction, after the admin seed.
void seed_inpatient_demo(db::Connection& connection, const std::string& facility_id,
                         std::chrono::system_clock::time_point now);

}  // namespace velkor::seed
