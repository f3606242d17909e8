#pragma once

#include "events/sse_hub.hpp"
#include "shared/route_table.hpp"

namespace velkor::events {

// The `echo` topic: a stream any signed-in user may open and administrators may post to. It
// lets clients and tests check the event machinery without a module's data.
Module make_events_module(SseHub& hub);

}  // namespace velkor::events
