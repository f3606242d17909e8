#pragma once

#include "db/database.hpp"
#include "shared/route_table.hpp"
#include "shared/timeline.hpp"

namespace velkor::patients {

// The patient registry: search (also the patient picker's, under /zirirave), registration,
// profile, timeline.
Module make_patients_module(db::Database& database, std::vector<TimelineSource>& timeline);

}  // namespace velkor::patients
