#pragma once

#include "app/app_context.hpp"
#include "shared/route_table.hpp"

namespace velkor::assistant {

// The desk's assistant services. Prescription suggestions come from the facility's treatment
// protocols in the database. This server has no speech recogniser: GET /ai/health says
// `transcribe` false, so the desk hides the microphone, and POST /ai/transcribe answers 503.
Module make_assistant_module(AppContext& app);

}  // namespace velkor::assistant
