#pragma once

#include <string>

#include "db/database.hpp"

namespace velkor::seed {

// The demo pharmacy beyond the first formulary: more drugs, batches that have expired, expire
// soon or run low, suppliers, purchase orders in every state and a few sales (with their
// register entries), so that no pharmacy screen opens empty. Runs inside the demo transaction,
// after the patients and the first formulary.
void seed_demo_pharmacy(db::Connection& connection, const std::string& facility_id,
                        const std::string& today, const std::string& now);

}  // namespace velkor::seed
