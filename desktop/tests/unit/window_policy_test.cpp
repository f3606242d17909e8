/*
 * Checks the rules for which addresses may open a window, be navigated to, be downloaded or load
 * in the main frame. Each check passes a set of rules (application origin, optional server origin)
 * and a target made of scheme, path and origin, and compares the plain decision that comes back.
 * No window or browser is involved.
 */
#include "window_policy.hpp"

#include <gtest/gtest.h>

namespace velkor {
namespace {

const Origin kApp{"velkor", "app", -1};
const Origin kServer{"http", "127.0.0.1", 3700};
const WindowRules kRules{kApp, kServer, 8};

// The scheme goes into both the target and its origin, so it is copied; the host is used once and
// can be moved.
Target web(std::string scheme, std::string host, int port) {
    return {scheme, "/", {scheme, std::move(host), port}};
}
// A blob address carries the origin of the page that made it, and that origin decides whether it
// may open.
Target blob(Origin maker) { return {"blob", "", std::move(maker)}; }
// Leaves the origin empty, so such a target can match neither the application nor the server.
Target other(std::string scheme, std::string path = "") {
    return {std::move(scheme), std::move(path), {}};
}

TEST(WindowPolicy, OpensOnlyTheThreeWindowKinds) {
    struct Case {
        const char* what;
        Target target;
        std::optional<WindowKind> kind;
    };
    // An empty kind means the window is refused. The server rows differ from the accepted one in
    // port or scheme alone, which shows that the whole origin must match.
    const std::vector<Case> cases = {
        {"empty address", other(""), WindowKind::Document},
        {"about:blank", other("about", "blank"), WindowKind::Document},
        {"blob of the app", blob(kApp), WindowKind::BlobPdf},
        {"server address", web("http", "127.0.0.1", 3700), WindowKind::ServerPdf},
        {"server on another port", web("http", "127.0.0.1", 3701), std::nullopt},
        {"https on the server's host", web("https", "127.0.0.1", 3700), std::nullopt},
        {"another web site", web("https", "evil.example", 443), std::nullopt},
        {"blob of another origin", blob({"https", "evil.example", 443}), std::nullopt},
        {"the app itself", {"velkor", "/", kApp}, std::nullopt},
        {"about:srcdoc", other("about", "srcdoc"), std::nullopt},
        {"javascript:", other("javascript", "alert(1)"), std::nullopt},
        {"file:", other("file", "/etc/passwd"), std::nullopt},
        {"data: HTML", other("data", "text/html,<script>1</script>"), std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(windowKindFor(kRules, c.target), c.kind) << c.what;
    }
}

TEST(WindowPolicy, WithoutAConfiguredServerNoWebAddressOpens) {
    const WindowRules noServer{kApp, std::nullopt, 8};
    EXPECT_EQ(windowKindFor(noServer, web("http", "127.0.0.1", 3700)), std::nullopt);
    EXPECT_FALSE(mayDownload(noServer, web("http", "127.0.0.1", 3700)));
    // Blobs made by the application do not depend on the server setting.
    EXPECT_TRUE(mayDownload(noServer, blob(kApp)));
}

TEST(WindowPolicy, OpenedWindowsStayWhereTheyWere) {
    const Target server = web("http", "127.0.0.1", 3700);
    const Target elsewhere = web("https", "evil.example", 443);
    for (const auto kind : {WindowKind::Document, WindowKind::BlobPdf, WindowKind::ServerPdf}) {
        EXPECT_FALSE(windowMayNavigate(kRules, kind, elsewhere, false));
        EXPECT_FALSE(windowMayNavigate(kRules, kind, elsewhere, true));
        // The last argument marks a redirect. Without it even a server PDF window may not move to
        // another address on the server.
        EXPECT_FALSE(windowMayNavigate(kRules, kind, server, false));
        EXPECT_FALSE(windowMayNavigate(kRules, kind, other("javascript", "x"), false));
    }
    // A server PDF may be redirected, but only on the server.
    EXPECT_TRUE(windowMayNavigate(kRules, WindowKind::ServerPdf, server, true));
    EXPECT_FALSE(windowMayNavigate(kRules, WindowKind::Document, server, true));
}

TEST(WindowPolicy, MainFrameStaysOnTheApplicationOrigin) {
    EXPECT_TRUE(mainFrameMayLoad(kRules, {"velkor", "/login", kApp}));
    EXPECT_FALSE(mainFrameMayLoad(kRules, {"velkor", "/", {"velkor", "other", -1}}));
    EXPECT_FALSE(mainFrameMayLoad(kRules, web("http", "127.0.0.1", 3700)));
    // The blob has the application's own origin and is still refused, so comparing origins alone
    // would not be enough here.
    EXPECT_FALSE(mainFrameMayLoad(kRules, blob(kApp)));
    EXPECT_FALSE(mainFrameMayLoad(kRules, other("about", "blank")));
}

}  // namespace
}  // namespace velkor
