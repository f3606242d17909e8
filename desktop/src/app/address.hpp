#pragma once

#include <QUrl>
#include <optional>

#include "window_policy.hpp"

namespace velkor {

class SettingsStore;

// Reduces a URL to what the window rules compare (see window_policy.hpp).
Origin originOf(const QUrl& url);
Target targetOf(const QUrl& url);

// The origin of the Hospital server the client is configured for (`serverUrl` in
// velkor-config.json), when one is set and readable.
std::optional<Origin> configuredServer(SettingsStore& settings);

}  // namespace velkor
