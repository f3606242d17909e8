#pragma once

#include <chrono>
#include <string>

#include "db/database.hpp"

namespace velkor::seed {

// The demo's patient-safety records: warfarin in the formulary (with stock), a patient with a
// severe penicillin allergy and one on warfarin, a patient who stated no known drug allergies,
// and two of today's desk prescriptions waiting at the pharmacy. Runs inside the demo seed's
// transaction, after the formulary, the stock and today's visits.
void seed_safety_demo(db::Connection& connection, const std::string& facility_id,
                      std::chrono::system_clock::time_point now);

}  // namespace velkor::seed
