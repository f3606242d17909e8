/*
 * Runs the content security policy code on small HTML texts and compares the policy string and the
 * rewritten page with exact expectations. The policy travels either as a header value or as a meta
 * element inside the page, and one test covers each way. The last test checks the script scanner
 * by itself.
 */
#include "security_policy.hpp"

#include <gtest/gtest.h>

namespace velkor {
namespace {

// Two inline scripts; hashes computed with `printf %s '<script text>' | openssl dgst -sha256
// -binary | base64`, which is what the browser compares against.
constexpr std::string_view kPage =
    "<!DOCTYPE html>\n<html lang=\"en\">\n<HEAD data-x=\">\">\n<meta charset=\"utf-8\">\n"
    "<script>document.documentElement.dataset.theme = 'dark';</script>\n"
    "<script type=\"module\" src=\"/assets/index.js\"></script>\n"
    "<!-- <script>commented out</script> -->\n"
    "<script data-src=\"x\" nonce=\"__VELKOR_CSP_NONCE__\">window.started = true;</script>\n"
    "</head><body><header>h</header><script src=/a.js "
    "nonce=\"__VELKOR_CSP_NONCE__\"></script></body></html>";

TEST(SecurityPolicy, ListsEveryInlineScriptAndInjectedScriptAndFreshNonces) {
    // Numbered nonces make the expected policy a fixed string and show the order of issue: the
    // first placeholder gets nonce1, the last nonce2.
    int counter = 0;
    const SecurityPolicy policy({"console.log('injected');"},
                                [&] { return "nonce" + std::to_string(++counter); });
    const SecuredPage page = policy.secure(kPage, PolicyDelivery::Header);
    // Three hashes are expected: the two inline scripts of the page and the injected one. The
    // external and the commented-out scripts add none.
    EXPECT_EQ(
        page.policy,
        "default-src 'self' http: https:; "
        "style-src 'self' 'unsafe-inline' https://fonts.googleapis.com; "
        "font-src 'self' https://fonts.gstatic.com; img-src 'self' data: blob:; "
        "script-src 'self' 'sha256-DHbFh4o+L8meQM6JMbt/D2AhqsPiSksdB2N5Ub9s4aI=' "
        "'sha256-zoVSi18jtsR7IKR3l6ObXCdaKf30QeIkXK8uzVa0DqY=' "
        "'sha256-2Y+DhB1XVR73Nuf2wQpHS460tCoWLKrjtmK/M8tiVuk=' 'nonce-nonce1' 'nonce-nonce2'");
    EXPECT_EQ(page.html.find("__VELKOR_CSP_NONCE__"), std::string::npos);
    EXPECT_NE(page.html.find("nonce=\"nonce2\"></script></body>"), std::string::npos);
    EXPECT_EQ(page.html.find("Content-Security-Policy"), std::string::npos);
}

TEST(SecurityPolicy, MetaGoesFirstIntoHeadOrWhereTheParserOpensIt) {
    const SecurityPolicy policy({}, [] { return std::string("n"); });
    const std::string meta = "<meta http-equiv=\"Content-Security-Policy\" content=\"";
    struct Case {
        std::string html;
        std::string before;  // the text the meta element must follow directly
    };
    for (const Case& c : std::vector<Case>{
             {std::string(kPage), "<HEAD data-x=\">\">"},
             {"<!doctype html><html><body>x</body></html>", "<html>"},
             {"<!doctype html><p>x</p>", "<!doctype html>"},
             {"<p>x</p>", ""},
         }) {
        const SecuredPage page = policy.secure(c.html, PolicyDelivery::Meta);
        // The offset is taken from the input but looked up in the output, which works because
        // nothing before the meta element changes. For the second case, "<html>" starts at 15 and
        // is 6 long, so the meta element must start at 21.
        EXPECT_EQ(page.html.find(meta),
                  c.before.empty() ? 0 : c.html.find(c.before) + c.before.size())
            << c.html;
        EXPECT_NE(page.html.find("content=\"" + page.policy + "\">"), std::string::npos);
    }
}

TEST(InlineScripts, SkipsExternalCommentedAndLookalikeTags) {
    // Tag names match in either case, "</script >" still closes, and the line breaks around "c"
    // must survive because a hash covers the exact text.
    EXPECT_EQ(inlineScripts("<scripts>no</scripts><script src='a'></script><SCRIPT>a</SCRIPT>"
                            "<!--<script>b</script>--><script type=module>\nc\n</script >"),
              (std::vector<std::string>{"a", "\nc\n"}));
    EXPECT_TRUE(inlineScripts("<script>unterminated").empty());
}

}  // namespace
}  // namespace velkor
