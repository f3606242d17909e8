#pragma once

#include "app/app_context.hpp"
#include "shared/route_table.hpp"

namespace velkor::patients {

// The patient registry: search (also the patient picker's, under /zirirave), registration,
// profile, timeline.
Module make_patients_module(AppContext& app);

}  // namespace velkor::patients
