#pragma once

#include "db/database.hpp"
#include "seed/scale_counts.hpp"

namespace velkor::seed {

// Fills the default facility up to `counts` (measurements of the screens at a hospital's size):
// new patients, waiting tokens, wards of admitted beds with their accounts, stock batches,
// invoices, today's payments and lab orders, each through its domain's repository and dated in
// the facility's day. Needs the demo data (`--demo`).
void seed_scale(db::Database& database, const ScaleCounts& counts);

}  // namespace velkor::seed
