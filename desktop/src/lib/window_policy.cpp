/*
 * Answers from a target's parsed parts what the main frame may load, which extra windows may open,
 * where they may go and what may be downloaded. The functions keep no state and refuse whatever no
 * rule matches; the server rules match nothing while no server is configured.
 */
#include "window_policy.hpp"

namespace velkor {
namespace {

bool isBlank(const Target& t) {
    return t.scheme.empty() || (t.scheme == "about" && t.path == "blank");
}

bool isAppBlob(const WindowRules& rules, const Target& t) {
    return t.scheme == "blob" && t.origin == rules.app;
}

bool isOnServer(const WindowRules& rules, const Target& t) {
    return (t.scheme == "http" || t.scheme == "https") && rules.server.has_value() &&
           t.origin == *rules.server;
}

}  // namespace

bool mainFrameMayLoad(const WindowRules& rules, const Target& target) {
    return target.scheme == rules.app.scheme && target.origin == rules.app;
}

std::optional<WindowKind> windowKindFor(const WindowRules& rules, const Target& target) {
    if (isBlank(target)) {
        return WindowKind::Document;
    }
    if (isAppBlob(rules, target)) {
        return WindowKind::BlobPdf;
    }
    if (isOnServer(rules, target)) {
        return WindowKind::ServerPdf;
    }
    return std::nullopt;
}

bool windowMayNavigate(const WindowRules& rules, WindowKind kind, const Target& target,
                       bool isRedirect) {
    switch (kind) {
        case WindowKind::Document:
        case WindowKind::BlobPdf:
            return false;
        case WindowKind::ServerPdf:
            // A redirect within the server is the one move allowed; a link clicked inside a server
            // PDF is not a redirect, so it is refused.
            return isRedirect && isOnServer(rules, target);
    }
    return false;
}

bool mayDownload(const WindowRules& rules, const Target& target) {
    return isAppBlob(rules, target) || isOnServer(rules, target);
}

}  // namespace velkor
