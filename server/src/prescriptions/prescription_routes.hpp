#pragma once

#include "db/database.hpp"
#include "shared/route_table.hpp"

namespace velkor::prescriptions {

// The desk's prescriptions (/dirirar/prescriptions) and the pharmacy's list of them
// (/zirirave/prescriptions).
Module make_prescriptions_module(db::Database& database);

}  // namespace velkor::prescriptions
