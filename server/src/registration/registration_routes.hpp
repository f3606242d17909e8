#pragma once

#include "app/app_context.hpp"
#include "shared/route_table.hpp"

namespace velkor::registration {

// Field configuration, patient search, registration, profile, timeline; and the patient
// picker's search under /zirirave.
Module make_registration_module(AppContext& app);

}  // namespace velkor::registration
