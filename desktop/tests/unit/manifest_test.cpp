/*
 * Checks how an update is decided on before anything is downloaded. Version strings are parsed and
 * ordered, a manifest is turned into an error, an offer or neither, and the addresses of manifest
 * and installer are held to https with a narrow exception for loopback. The manifest tests use one
 * fixed endpoint, platform and current version, so a row's outcome depends on its manifest text
 * alone.
 */
#include "update/manifest.hpp"

#include <gtest/gtest.h>

#include "update/semver.hpp"
#include "update/updater_config.hpp"

namespace velkor {
namespace {

TEST(SemVer, OrdersVersionsByPrecedence) {
    // Each version orders strictly before the next.
    const std::vector<std::string> ordered = {
        "0.5.2",        "0.5.3-alpha",   "0.5.3-alpha.1", "0.5.3-alpha.beta",
        "0.5.3-beta.2", "0.5.3-beta.11", "0.5.3-rc.1",    "0.5.3",
        "0.5.10",       "0.6.0",         "1.0.0",         "10.0.0",
    };
    for (std::size_t i = 0; i + 1 < ordered.size(); ++i) {
        const auto a = parseSemVer(ordered[i]);
        const auto b = parseSemVer(ordered[i + 1]);
        // Guards the dereferences below, as a version that fails to parse has no value.
        ASSERT_TRUE(a && b) << ordered[i];
        EXPECT_LT(compareSemVer(*a, *b), 0) << ordered[i] << " < " << ordered[i + 1];
        // The swapped comparison must agree, or the order would depend on which argument comes
        // first.
        EXPECT_GT(compareSemVer(*b, *a), 0);
    }
    // A leading v is accepted, and build metadata does not affect the order.
    EXPECT_EQ(compareSemVer(*parseSemVer("v0.5.3+build.7"), *parseSemVer("0.5.3")), 0);
    // Covers missing and surplus parts, a leading zero, empty or zero-padded suffixes, a sign and
    // a trailing space.
    for (const char* bad : {"", "0.5", "0.5.3.1", "05.1.0", "0.5.x", "0.5.3-", "0.5.3-01", "0.5.3+",
                            "-1.0.0", "0.5.3 "}) {
        EXPECT_FALSE(parseSemVer(bad)) << bad;
    }
}

// When both expectations are empty, the manifest is valid but not newer than the current version,
// which is neither an error nor an offer.
struct ManifestCase {
    std::string name;
    std::string manifest;
    std::string expectError;    // substring; empty when the check succeeds
    std::string expectVersion;  // empty when no update is offered
};

// Because this is https, even an http installer on loopback is refused in the table below.
const std::string kEndpoint = "https://releases.velkor.example/one/latest.json";

// Adds only the braces, so fields placed before kEntry must end with a comma.
std::string manifestWith(const std::string& fields) { return "{" + fields + "}"; }
// The signature only has to be present and non-empty here, since evaluateManifest is given no
// package bytes to check it against.
const std::string kEntry =
    R"("platforms":{"linux-x86_64":{"url":"https://dl.velkor.example/one-0.6.0.run","signature":"c2ln"}})";

TEST(Manifest, ValidatesEveryFieldAndOffersOnlyNewerVersions) {
    // The current version is 0.5.3, so the equal, older and rc.1 rows pass without an offer. The
    // failing rows for notes, dates and platforms carry 0.6.0, so a missing offer there cannot be
    // put down to the version. 2026-02-30 has the right shape but is no real day, so matching the
    // pattern is not enough.
    const std::vector<ManifestCase> cases = {
        {"newer",
         manifestWith(R"("version":"0.6.0","notes":"Fixes","pub_date":"2026-03-01T09:30:00Z",)" +
                      kEntry),
         "", "0.6.0"},
        {"newer, no optional fields", manifestWith(R"("version":"0.5.4",)" + kEntry), "", "0.5.4"},
        {"offset date",
         manifestWith(R"("version":"0.6.0","pub_date":"2026-03-01T15:00:00.123+05:30",)" + kEntry),
         "", "0.6.0"},
        {"equal", manifestWith(R"("version":"0.5.3",)" + kEntry), "", ""},
        {"older", manifestWith(R"("version":"0.4.9",)" + kEntry), "", ""},
        {"pre-release of current", manifestWith(R"("version":"0.5.3-rc.1",)" + kEntry), "", ""},
        {"not json", "<html>", "not a JSON object", ""},
        {"array", "[]", "not a JSON object", ""},
        {"no version", manifestWith(kEntry), "\"version\" missing", ""},
        {"bad version", manifestWith(R"("version":"six",)" + kEntry), "not a semantic version", ""},
        {"numeric notes", manifestWith(R"("version":"0.6.0","notes":5,)" + kEntry), "\"notes\"",
         ""},
        {"bad date", manifestWith(R"("version":"0.6.0","pub_date":"yesterday",)" + kEntry),
         "RFC 3339", ""},
        {"impossible date",
         manifestWith(R"("version":"0.6.0","pub_date":"2026-02-30T10:00:00Z",)" + kEntry),
         "RFC 3339", ""},
        {"date without zone",
         manifestWith(R"("version":"0.6.0","pub_date":"2026-03-01T09:30:00",)" + kEntry),
         "RFC 3339", ""},
        {"no platforms", manifestWith(R"("version":"0.6.0")"), "\"platforms\"", ""},
        {"other platform only",
         manifestWith(
             R"("version":"0.6.0","platforms":{"windows-x86_64":{"url":"https://a/b","signature":"s"}})"),
         "no entry for platform linux-x86_64", ""},
        {"no url",
         manifestWith(R"("version":"0.6.0","platforms":{"linux-x86_64":{"signature":"s"}})"),
         "\"url\"", ""},
        {"file url",
         manifestWith(
             R"("version":"0.6.0","platforms":{"linux-x86_64":{"url":"file:///bin/sh","signature":"s"}})"),
         "\"url\"", ""},
        {"plain http installer from an https manifest",
         manifestWith(
             R"("version":"0.6.0","platforms":{"linux-x86_64":{"url":"http://dl.velkor.example/a.run","signature":"s"}})"),
         "must use https", ""},
        {"loopback http installer from an https manifest",
         manifestWith(
             R"("version":"0.6.0","platforms":{"linux-x86_64":{"url":"http://127.0.0.1/a.run","signature":"s"}})"),
         "must use https", ""},
        {"no signature",
         manifestWith(R"("version":"0.6.0","platforms":{"linux-x86_64":{"url":"https://a/b"}})"),
         "\"signature\"", ""},
        {"empty signature",
         manifestWith(
             R"("version":"0.6.0","platforms":{"linux-x86_64":{"url":"https://a/b","signature":""}})"),
         "\"signature\"", ""},
    };
    for (const ManifestCase& c : cases) {
        const ManifestCheck check =
            evaluateManifest(c.manifest, "linux-x86_64", "0.5.3", kEndpoint);
        if (c.expectError.empty()) {
            EXPECT_FALSE(check.error) << c.name << ": " << check.error.value_or("");
            // No offer is mapped to "", which is how a row states that none is expected.
            EXPECT_EQ(check.offer ? check.offer->version : "", c.expectVersion) << c.name;
        } else {
            // Stops the test here, because the next check dereferences the error.
            ASSERT_TRUE(check.error) << c.name;
            EXPECT_NE(check.error->find(c.expectError), std::string::npos)
                << c.name << ": " << *check.error;
            // An error and an offer exclude each other, so a caller cannot act on a half-checked
            // manifest.
            EXPECT_FALSE(check.offer) << c.name;
        }
    }
}

TEST(Manifest, DescribesTheOfferAsTheCheckOperationAnswers) {
    const std::string text = manifestWith(
        R"("version":"0.6.0","notes":"Line one\nLine two","pub_date":"2026-03-01T09:30:00Z",)" +
        kEntry);
    const auto check = evaluateManifest(text, "linux-x86_64", "0.5.3", kEndpoint);
    ASSERT_TRUE(check.offer);
    EXPECT_EQ(check.offer->url, "https://dl.velkor.example/one-0.6.0.run");
    EXPECT_EQ(check.offer->signature, "c2ln");
    // Both sides are compared as parsed JSON, so spacing and key order do not count. notes becomes
    // body, pub_date becomes date, currentVersion is the version passed to evaluateManifest, and
    // rawJson holds the whole manifest as an object, not as a string.
    EXPECT_EQ(offerToJson(*check.offer), nlohmann::json::parse(R"({
        "version":"0.6.0","currentVersion":"0.5.3","date":"2026-03-01T09:30:00Z",
        "body":"Line one\nLine two","rawJson":)" + text + "}"));
    const auto bare = evaluateManifest(manifestWith(R"("version":"0.6.0",)" + kEntry),
                                       "linux-x86_64", "0.5.3", kEndpoint);
    // The optional fields may be absent from a valid manifest, and both then read as JSON null.
    EXPECT_EQ(offerToJson(*bare.offer)["date"], nullptr);
    EXPECT_EQ(offerToJson(*bare.offer)["body"], nullptr);
}

TEST(UpdaterConfig, EndpointMustBeHttpsOrLoopbackHttp) {
    // checkEndpoint yields a value only when it objects. The scheme is matched without regard to
    // case, and loopback covers the 127.x.x.x range, localhost and [::1].
    for (const char* ok :
         {"https://releases.velkor.example/one/latest.json", "HTTPS://x/latest.json",
          "http://127.0.0.1:38517/latest.json", "http://localhost/latest.json",
          "http://[::1]:80/latest.json", "http://127.1.2.3/latest.json"}) {
        EXPECT_FALSE(checkEndpoint(ok)) << ok;
    }
    for (const char* bad :
         {"http://releases.velkor.example/latest.json", "http://127.0.0.1.evil.example/x",
          "http://localhost.evil.example/x", "http://127.0.0.1@evil.example/x", "ftp://127.0.0.1/x",
          "file:///tmp/latest.json", "latest.json", ""}) {
        EXPECT_TRUE(checkEndpoint(bad)) << bad;
    }
    // This is the key looked up under "platforms" in a manifest, so it must match the publisher's
    // spelling exactly.
    EXPECT_EQ(platformKey(), "linux-x86_64");
}

TEST(UpdaterConfig, InstallerMustBeHttpsUnlessTheManifestCameFromLoopbackHttp) {
    struct Case {
        const char* url;
        const char* endpoint;
        bool allowed;
    };
    // Plain http passes only when installer and manifest are both on loopback. The third and fifth
    // rows both name a loopback installer and differ in the endpoint; the sixth shows that a
    // loopback manifest cannot point to a remote http host.
    const std::vector<Case> cases = {
        {"https://dl.velkor.example/a.run", "https://releases.velkor.example/latest.json", true},
        {"https://dl.velkor.example/a.run", "http://127.0.0.1:38517/latest.json", true},
        {"http://127.0.0.1:38517/a.run", "http://127.0.0.1:38517/latest.json", true},
        {"http://dl.velkor.example/a.run", "https://releases.velkor.example/latest.json", false},
        {"http://127.0.0.1/a.run", "https://releases.velkor.example/latest.json", false},
        {"http://dl.velkor.example/a.run", "http://127.0.0.1:38517/latest.json", false},
        {"file:///tmp/a.run", "http://127.0.0.1:38517/latest.json", false},
    };
    for (const Case& c : cases) {
        // checkInstallerUrl also yields a value on refusal, hence the negation.
        EXPECT_EQ(!checkInstallerUrl(c.url, c.endpoint), c.allowed)
            << c.url << " from " << c.endpoint;
    }
}

}  // namespace
}  // namespace velkor
