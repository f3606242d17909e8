/*
 * Checks the last gate before a downloaded package may run. checkPackage needs a usable key, a
 * signature that matches the bytes, and a signed trusted comment that names the offered release,
 * for which namesRelease holds the rule. The second test keeps one signed package and varies
 * version, platform, bytes and key around it, so each refusal has a single cause.
 */
#include "update/package_check.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "crypto_util.hpp"

namespace velkor {
namespace {

// payload.release.minisig: payload.bin signed by release.pub's key (secret discarded) with the
// trusted comment "velkor-one 0.4.0 linux-x86_64 velkor-one-0.4.0-linux-x86_64.run".
std::string fixture(const std::string& name) {
    std::ifstream in(std::string(VELKOR_MINISIGN_FIXTURES) + "/" + name, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Only a view: the string must outlive the use of the span.
std::span<const unsigned char> bytes(const std::string& s) {
    return {reinterpret_cast<const unsigned char*>(s.data()), s.size()};
}

TEST(PackageCheck, TrustedCommentMustNameVersionAndPlatform) {
    struct Case {
        const char* comment;
        bool names;
    };
    const std::vector<Case> cases = {
        {"velkor-one 0.6.0 linux-x86_64 velkor-one-0.6.0-linux-x86_64.run", true},
        {"velkor-one 0.6.0 linux-x86_64", true},
        {"velkor-one 0.4.0 linux-x86_64 velkor-one-0.4.0-linux-x86_64.run", false},
        {"velkor-one 0.6.0 windows-x86_64 velkor-one-0.6.0-windows-x86_64.exe", false},
        {"velkor-one 0.6.0.1 linux-x86_64", false},
        {"other-app 0.6.0 linux-x86_64", false},
        {"timestamp:1767225600\tfile:velkor-one-0.6.0-linux-x86_64.run\thashed", false},
        {"", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(namesRelease(c.comment, "0.6.0", "linux-x86_64"), c.names) << c.comment;
    }
}

TEST(PackageCheck, RunsOnlyASignedPackageOfTheOfferedRelease) {
    const std::string payload = fixture("payload.bin");
    const std::string key = fixture("release.pub");
    const std::string keyBase64 = base64Encode(bytes(key));
    // Only the signature and version are filled in, as the bytes are passed separately and nothing
    // is downloaded.
    UpdateOffer offer;
    offer.signature = base64Encode(bytes(fixture("payload.release.minisig")));

    offer.version = "0.4.0";
    EXPECT_EQ(checkPackage(bytes(payload), offer, "linux-x86_64", keyBase64), std::nullopt);

    // The same signed package replayed under a newer manifest version, or for another platform.
    offer.version = "0.9.0";
    // The signature still verifies here, so only the signed comment reveals the mismatch. The
    // message quotes that comment next to the release that was wanted.
    EXPECT_EQ(checkPackage(bytes(payload), offer, "linux-x86_64", keyBase64),
              "update refused: the package is signed as \"velkor-one 0.4.0 linux-x86_64 "
              "velkor-one-0.4.0-linux-x86_64.run\", not as velkor-one 0.9.0 linux-x86_64");
    // Back to the signed version, so the platform alone causes the next refusal.
    offer.version = "0.4.0";
    EXPECT_TRUE(checkPackage(bytes(payload), offer, "linux-aarch64", keyBase64));

    // Version and platform fit again, leaving the extra byte as the only fault.
    EXPECT_EQ(checkPackage(bytes(payload + "x"), offer, "linux-x86_64", keyBase64),
              "update refused: signature does not match the file");
    // Neither value is a usable key, and the message blames the build, not the package.
    for (const std::string& noKey : {std::string(), std::string("bm90IGEga2V5")}) {
        EXPECT_EQ(checkPackage(bytes(payload), offer, "linux-x86_64", noKey),
                  "this build has no valid update signing key");
    }
}

}  // namespace
}  // namespace velkor
