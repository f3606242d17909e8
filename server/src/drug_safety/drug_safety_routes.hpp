#pragma once

#include "db/database.hpp"
#include "shared/route_table.hpp"

namespace velkor::drug_safety {

// The safety check (/clinical/safety-check), the drug classes and the drug table's versions.
Module make_drug_safety_module(db::Database& database);

}  // namespace velkor::drug_safety
