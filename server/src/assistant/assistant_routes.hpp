#pragma once

#include "app/app_context.hpp"
#include "shared/route_table.hpp"

namespace velkor::assistant {

// The desk's assistant services. GET /ai/health reports whether they are offered; this server
// has no recogniser or suggestion source yet, so it answers unavailable and the desk hides them.
Module make_assistant_module(AppContext& app);

}  // namespace velkor::assistant
