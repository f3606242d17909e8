#pragma once

#include "app/options.hpp"
#include "auth/token_signer.hpp"
#include "db/database.hpp"
#include "events/sse_hub.hpp"
#include "shared/timeline.hpp"

namespace velkor {

// What every module's routes may use.
struct AppContext {
    const Options& options;
    db::Database& db;
    events::SseHub& hub;
    const auth::TokenSigner& signer;
    std::vector<TimelineSource>& timeline_sources;
};

}  // namespace velkor
