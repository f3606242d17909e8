#pragma once

#include <string>

#include "db/database.hpp"

namespace velkor::seed {

inline constexpr const char* kDemoFacilityId = "velkor-demo";

// Seeds the demo facility, its departments, one account per role (several doctors), the
// registration settings and a few dozen patients with visits over the last days. Runs only on
// a database without any facility; returns whether it seeded.
bool seed_demo(db::Database& database, const std::string& demo_password);

// Adds generated patients until the registry of the default facility holds `total`.
// Returns how many were added.
int seed_bulk_patients(db::Database& database, int total);

}  // namespace velkor::seed
