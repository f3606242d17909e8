#pragma once

#include <chrono>
#include <string>

#include "db/database.hpp"

namespace velkor::seed {

// The demo laboratory: a catalogue of common tests with payer prices, and orders of the demo
// patients in every state (waiting for accession, resulted in part, ready for sign-off, signed
// off). Runs inside the demo seed's transaction.
void seed_lab_demo(db::Connection& connection, const std::string& facility_id,
                   std::chrono::system_clock::time_point now);

}  // namespace velkor::seed
