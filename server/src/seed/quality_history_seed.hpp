#pragma once

#include <chrono>
#include <string>

#include "db/database.hpp"

namespace velkor::seed {

// Six months of finished in-patient care, so the quality indicators have real figures: past
// stays discharged (a few deaths, a few patients back within 15 days), their first round notes,
// settled accounts, finalised summaries, and completed theatre cases with their checklists.
// Runs inside the demo seed's transaction after the in-patient, billing and theatre seeds: the
// current stays keep their admission numbers, and no bed the demo shows changes state.
void seed_quality_history(db::Connection& connection, const std::string& facility_id,
                          std::chrono::system_clock::time_point now);

}  // namespace velkor::seed
