/*
 * Checks how a request path becomes an asset answer: requestKey normalises the path, the resolver
 * looks the key up in the table, and unknown paths end at the start page so the single-page
 * application can route them. HTML answers also carry the security policy, while other files are
 * passed on unchanged. The logger is needed only when not even the start page exists.
 */
#include "request_resolver.hpp"

#include <gtest/gtest.h>

#include "asset_table_builder.hpp"

namespace velkor {
namespace {

class RequestResolverTest : public ::testing::Test {
  protected:
    // /blob has no extension, so its image/png type in the table below can come only from its
    // leading bytes.
    BuiltAssetTable m_built = buildAssetTable({
        {"/index.html", "<!doctype html><html><head><title>app</title></head><body></body></html>"},
        {"/about.html", "<html><head></head><body>about</body></html>"},
        {"/docs/index.html", "<html><head></head><body>docs</body></html>"},
        {"/assets/app-3f2a.js", "console.log('app');"},
        {"/assets/style.css", "body{}"},
        {"/a b.txt", "spaced"},
        {"/manifest.json", "{}"},
        {"/favicon.ico", "\x00\x00\x01\x00"},
        {"/blob", "\x89PNG\r\n\x1a\nrest"},
    });
    // The members from m_built to m_resolver are initialised in declaration order, and the later
    // ones use the earlier ones, so they must not be rearranged.
    AssetTable m_table{m_built.view()};
    SecurityPolicy m_policy{{}, [] { return std::string("n0nce"); }};
    std::vector<std::string> m_log;
    // The logger receives a view and stores a string copy, so the entry does not depend on the
    // caller's buffer.
    RequestResolver m_resolver{m_table, m_policy, PolicyDelivery::Meta,
                               [this](std::string_view line) { m_log.emplace_back(line); }};
};

TEST_F(RequestResolverTest, ResolvesPathsAndFallsBackToTheSinglePage) {
    struct Case {
        std::string path;
        std::string key;
        std::string type;
    };
    // Comes to kMaxRequestPath + 11 characters with the slash.
    const std::string tooLong = "/" + std::string(kMaxRequestPath + 10, 'a');
    // /about finds /about.html and /docs finds /docs/index.html; what matches nothing gets
    // /index.html, even a missing .js file, whose type is then text/html. The row with an embedded
    // NUL gives its length explicitly, because the string would otherwise end after .js and name
    // the real script.
    const std::vector<Case> cases = {
        {"", "/index.html", "text/html"},
        {"/", "/index.html", "text/html"},
        {"/index.html", "/index.html", "text/html"},
        {"/login", "/index.html", "text/html"},
        {"/login/", "/index.html", "text/html"},
        {"/reception?x=1", "/index.html", "text/html"},
        {"/error?msg=a%20b#frag", "/index.html", "text/html"},
        {"/no/such/file.js", "/index.html", "text/html"},
        {"/about", "/about.html", "text/html"},
        {"/docs/", "/docs/index.html", "text/html"},
        {"/docs", "/docs/index.html", "text/html"},
        {"/assets/app-3f2a.js", "/assets/app-3f2a.js", "text/javascript"},
        {"/assets/app-3f2a.js?v=2", "/assets/app-3f2a.js", "text/javascript"},
        {"/assets/style.css", "/assets/style.css", "text/css"},
        {"/a%20b.txt", "/a b.txt", "text/plain"},
        {"/manifest.json", "/manifest.json", "application/json"},
        {"/favicon.ico", "/favicon.ico", "image/x-icon"},
        {"/blob", "/blob", "image/png"},
        // Bad input only ever reaches a table lookup.
        {"/assets/%zz.js", "/index.html", "text/html"},
        {"/assets/app-3f2a.js%", "/index.html", "text/html"},
        {"/assets/app-3f2a.js%0", "/index.html", "text/html"},
        {"/../../etc/passwd", "/index.html", "text/html"},
        {"/assets/../index.html", "/index.html", "text/html"},
        {"/%2e%2e/%2e%2e/etc/passwd", "/index.html", "text/html"},
        {"/assets/app-3f2a.js%00.png", "/index.html", "text/html"},
        {std::string("/assets/app-3f2a.js\0x", 22), "/index.html", "text/html"},
        {tooLong, "/index.html", "text/html"},
    };
    for (const Case& c : cases) {
        const AssetResponse r = m_resolver.resolve(c.path);
        // Falling back to the start page counts as found, also for malformed input.
        EXPECT_TRUE(r.found) << c.path;
        EXPECT_EQ(r.key, c.key) << c.path;
        EXPECT_EQ(r.contentType, c.type) << c.path;
    }
    // The fallback is a normal outcome and must not be logged.
    EXPECT_TRUE(m_log.empty());
}

TEST_F(RequestResolverTest, HtmlAnswersCarryThePolicyAndOthersDoNot) {
    const AssetResponse page = m_resolver.resolve("/login");
    EXPECT_NE(page.policy.find("script-src 'self'"), std::string::npos);
    // Equal positions mean that the meta element follows <head> directly. It has to come first,
    // since a policy in a meta element does not apply to content before it.
    EXPECT_EQ(page.body.find("<head><meta http-equiv=\"Content-Security-Policy\" content=\"" +
                             page.policy + "\">"),
              page.body.find("<head>"));
    const AssetResponse script = m_resolver.resolve("/assets/app-3f2a.js");
    EXPECT_EQ(script.body, "console.log('app');");
    EXPECT_TRUE(script.policy.empty());
}

TEST(RequestResolver, LogsAndFailsWhenEvenIndexIsMissing) {
    const auto built = buildAssetTable({{"/app.js", "x"}});
    const AssetTable table(built.view());
    const SecurityPolicy policy({});
    std::vector<std::string> log;
    // The table holds no /index.html, so the fallback itself fails.
    const RequestResolver resolver(table, policy, PolicyDelivery::Header,
                                   [&](std::string_view line) { log.emplace_back(line); });
    EXPECT_FALSE(resolver.resolve("/login").found);
    // One line per failed request, naming the requested path and not the fallback key.
    EXPECT_EQ(log, std::vector<std::string>{"asset not found: /login"});
}

TEST(RequestKey, NormalisesThePath) {
    EXPECT_EQ(requestKey("/a/b/?q#f"), "/a/b");
    EXPECT_EQ(requestKey("a"), "/a");
    // Dropping trailing slashes must leave the root, not an empty key.
    EXPECT_EQ(requestKey("//"), "/");
    EXPECT_EQ(requestKey("/%41%42"), "/AB");
    // A cut-off escape makes the whole path invalid instead of being taken literally.
    EXPECT_EQ(requestKey("/%4"), std::nullopt);
    // The leading slash makes this one character longer than kMaxRequestPath.
    EXPECT_EQ(requestKey("/" + std::string(kMaxRequestPath, 'a')), std::nullopt);
}

}  // namespace
}  // namespace velkor
