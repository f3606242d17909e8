#pragma once

#include "db/database.hpp"
#include "invoices/invoice_repository.hpp"
#include "shared/json_io.hpp"
#include "shared/route_table.hpp"

namespace velkor::invoices {

// Outpatient invoices: /billing/invoices...
Module make_invoices_module(db::Database& database);

}  // namespace velkor::invoices
