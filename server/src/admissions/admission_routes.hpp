#pragma once

#include "app/app_context.hpp"
#include "shared/route_table.hpp"

namespace velkor::admissions {

// Admission, the active list, detail, bed transfer, the register and the printable documents:
// /zuruvav/admissions..., /zuruvav/reports/admission-discharge-register...
Module make_admissions_module(AppContext& app);

}  // namespace velkor::admissions
