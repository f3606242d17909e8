#pragma once

#include <chrono>
#include <string>

#include "db/database.hpp"

namespace velkor::seed {

// The demo clinic beyond the queue: treatment protocols for the desk's prescription
// suggestions (over the demo formulary) and two of today's visits held in daycare, one of them
// past its expected stay. Runs inside the demo seed's transaction, after the formulary and the
// visits.
void seed_clinic_demo(db::Connection& connection, const std::string& facility_id,
                      std::chrono::system_clock::time_point now);

}  // namespace velkor::seed
