#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace velkor {

// An origin as the window rules compare it: lower-case scheme and host, effective port (-1 when
// the scheme has none).
struct Origin final {
    std::string scheme;
    std::string host;
    int port = -1;

    bool operator==(const Origin&) const = default;
};

// An address a window is asked to load, reduced by the shell's URL parser.
struct Target final {
    std::string scheme;  // "about", "blob", "http", "https", "data", "file", "javascript", ...
    std::string path;    // for about: the page ("blank")
    Origin origin;       // http(s): its origin; blob: the origin that made the blob
};

// The windows the page may open beside the main window.
enum class WindowKind {
    Document,   // an empty window the page writes an HTML document into
    BlobPdf,    // a PDF the page made (blob: of the application origin)
    ServerPdf,  // a PDF on the configured Hospital server
};

struct WindowRules final {
    Origin app;                    // the application origin (velkor://app)
    std::optional<Origin> server;  // the configured Hospital server, when there is one
    std::size_t maxOpenWindows = 8;
};

// The main window's main frame stays on the application origin; links that leave it are for
// the desktop's opener, and only when the user clicked them (see the injected link script).
bool mainFrameMayLoad(const WindowRules& rules, const Target& target);

// The kind of window that `window.open(target)` makes, or none when it may not be opened.
std::optional<WindowKind> windowKindFor(const WindowRules& rules, const Target& target);

// Whether a window of `kind` may go on to `target` after it was opened. A written document stays
// where it is; a server PDF may follow redirects on the server.
bool windowMayNavigate(const WindowRules& rules, WindowKind kind, const Target& target,
                       bool isRedirect);

// Whether a download of `target` is saved (a file the page made, or one from the server).
bool mayDownload(const WindowRules& rules, const Target& target);

}  // namespace velkor
