#pragma once

#include "db/database.hpp"
#include "shared/route_table.hpp"

namespace velkor::audit {

// GET /api/v1/audit-log: the facility's newest entries, administrators only.
Module make_audit_module(db::Database& database);

}  // namespace velkor::audit
