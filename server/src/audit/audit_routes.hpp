#pragma once

#include "app/app_context.hpp"
#include "shared/route_table.hpp"

namespace velkor::audit {

// GET /api/v1/audit-log: the facility's newest entries, administrators only.
Module make_audit_module(AppContext& app);

}  // namespace velkor::audit
