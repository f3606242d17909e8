/*
 * Exercises startup prefetching against an in-memory asset table. It covers which keys are read
 * out of a page's HTML, how take hands bodies out, and whether a resolver with a prefetch answers
 * like one without. The fixture holds one table for a page and its assets, and each test builds
 * its own AssetPrefetch, because taking a body uses it up.
 */
#include "asset_prefetch.hpp"

#include <gtest/gtest.h>

#include "asset_table_builder.hpp"
#include "request_resolver.hpp"

namespace velkor {
namespace {

// /assets/gone-d4.js is named here but has no entry in the fixture's table, so it appears among
// the keys while take has nothing to give for it. The icon link and the inline script must not
// yield keys.
const std::string kPage =
    "<!doctype html><html><head><title>app</title>"
    "<script type=\"module\" crossorigin src=\"/assets/index-a1.js\"></script>\n"
    "<link rel=\"stylesheet\" crossorigin href=\"/assets/index-b2.css\">\n"
    "<link rel=\"modulepreload\" crossorigin href=\"/assets/LoginView-c3.js\">\n"
    "<link rel=\"modulepreload\" href=\"/assets/gone-d4.js\">\n"
    "<link rel=\"icon\" href=\"/brand/icon.png\">\n"
    "</head><body><script>inline()</script></body></html>";

TEST(StartupAssetKeys, NamesTheScriptsAndStyleSheetsThePageLoads) {
    EXPECT_EQ(startupAssetKeys(kPage),
              (std::vector<std::string>{"/assets/index-a1.js", "/assets/index-b2.css",
                                        "/assets/LoginView-c3.js", "/assets/gone-d4.js"}));
    // The src text stands in a paragraph's content, not in a tag, so a plain text search for src=
    // would report it wrongly.
    EXPECT_TRUE(startupAssetKeys("<p>src=\"/assets/x.js\"</p>").empty());
}

class AssetPrefetchTest : public ::testing::Test {
  protected:
    BuiltAssetTable m_built = buildAssetTable({
        {"/index.html", kPage},
        {"/assets/index-a1.js", "console.log('entry');"},
        {"/assets/index-b2.css", "body{}"},
        {"/assets/LoginView-c3.js", "export {}"},
        {"/assets/Other-e5.js", "other()"},
    });
    AssetTable m_table{m_built.view()};
};

TEST_F(AssetPrefetchTest, HandsOutEachNamedFileOnceAndNothingElse) {
    AssetPrefetch prefetch(m_table, "/index.html");
    EXPECT_EQ(prefetch.take("/assets/index-a1.js"), "console.log('entry');");
    // The start page is prefetched too, although it does not name itself.
    EXPECT_EQ(prefetch.take("/index.html"), kPage);
    EXPECT_EQ(prefetch.take("/assets/LoginView-c3.js"), "export {}");
    // Taken already; not named by the page; named but not in the table.
    for (const char* key :
         {"/assets/index-a1.js", "/assets/Other-e5.js", "/assets/gone-d4.js", "/login"}) {
        EXPECT_EQ(prefetch.take(key), std::nullopt) << key;
    }
}

TEST_F(AssetPrefetchTest, WithoutTheStartPageNothingIsPrefetched) {
    // Without the page there is no list to follow, so even a script that is in the table stays
    // unavailable.
    AssetPrefetch prefetch(m_table, "/missing.html");
    EXPECT_EQ(prefetch.take("/missing.html"), std::nullopt);
    EXPECT_EQ(prefetch.take("/assets/index-a1.js"), std::nullopt);
}

TEST_F(AssetPrefetchTest, PrefetchedAnswersEqualTheTableAnswers) {
    // A constant nonce lets policies and bodies from two resolvers be compared for equality.
    const SecurityPolicy policy({"injected();"}, [] { return std::string("n0nce"); });
    const RequestResolver plain(m_table, policy, PolicyDelivery::Meta, {});
    AssetPrefetch prefetch(m_table, "/index.html");
    const RequestResolver early(m_table, policy, PolicyDelivery::Meta, {}, &prefetch);
    // The second request for the page and the entry script is answered from the table again.
    for (const char* path : {"/", "/login?next=1", "/assets/index-a1.js", "/assets/index-b2.css",
                             "/assets/index-a1.js", "/assets/Other-e5.js"}) {
        const AssetResponse expected = plain.resolve(path);
        const AssetResponse got = early.resolve(path);
        EXPECT_EQ(got.key, expected.key) << path;
        EXPECT_EQ(got.contentType, expected.contentType) << path;
        EXPECT_EQ(got.body, expected.body) << path;
        EXPECT_EQ(got.policy, expected.policy) << path;
    }
}

}  // namespace
}  // namespace velkor
