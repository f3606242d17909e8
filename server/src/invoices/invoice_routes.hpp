#pragma once

#include "db/database.hpp"
#include "invoices/invoice_repository.hpp"
#include "shared/json_io.hpp"
#include "shared/route_table.hpp"

namespace velkor::invoices {

// Outpatient invoices: /billing/invoices...
Module make_invoices_module(db::Database& database);

// An invoice as lists and receipts carry it (amounts as rupee decimal texts).
Json invoice_json(const InvoiceRecord& invoice);

}  // namespace velkor::invoices
