#pragma once

#include "db/database.hpp"
#include "pharmacy/drug_records.hpp"
#include "shared/json_io.hpp"
#include "shared/route_table.hpp"

namespace velkor::pharmacy {

// The drug catalogue (/api/v1/drug-catalog), the drug search other screens read
// (/dirirar/drugs/search), the stock batches and the stock alerts (/zirirave/...).
Module make_pharmacy_module(db::Database& database);

}  // namespace velkor::pharmacy
