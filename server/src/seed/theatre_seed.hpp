#pragma once

#include <chrono>
#include <string>

#include "db/database.hpp"

namespace velkor::seed {

// The demo's second half of in-patient care: one admitted patient part-way through discharge
// (the bill finalised, the summary drafted, still in the bed), and today's operation theatre list
// in every state. Runs inside the demo seed's
// transaction, after the in-patient and billing seeds.
void seed_theatre_demo(db::Connection& connection, const std::string& facility_id,
                       std::chrono::system_clock::time_point now);

}  // namespace velkor::seed
