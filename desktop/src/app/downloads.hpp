#pragma once

#include <functional>

#include "window_policy.hpp"

class QWebEngineProfile;

namespace velkor {

// Saves what the pages download (an `<a download>` of a file the client made, or a file from
// the Hospital server) into the downloads folder under the name the page gave, never over an
// existing file, and says where it went. Anything else is cancelled.
void saveDownloads(QWebEngineProfile& profile, std::function<WindowRules()> rules);

}  // namespace velkor
