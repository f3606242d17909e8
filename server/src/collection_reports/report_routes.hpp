#pragma once

#include "db/database.hpp"
#include "shared/route_table.hpp"

namespace velkor::collection_reports {

// What the desks collected: the day's receipts and the laboratory's takings.
Module make_collection_reports_module(db::Database& database);

}  // namespace velkor::collection_reports
