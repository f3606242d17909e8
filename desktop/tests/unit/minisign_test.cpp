/*
 * Verifies minisign signatures against fixture files and checks that each kind of failure gets its
 * own status. The shared fixture loads one public key and one payload; the tests then alter a
 * single element, such as a payload byte, a key id or one line of the signature text, and expect
 * the matching status. The last test covers the base64 form in which the key is configured.
 */
#include "update/minisign.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "crypto_util.hpp"

namespace velkor {
namespace {

// Key pair and signatures made with the minisign tool (the secret key was discarded).
std::string fixture(const std::string& name) {
    std::ifstream in(std::string(VELKOR_MINISIGN_FIXTURES) + "/" + name, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    // A file that cannot be opened sets the fail bit without end of file, so the check reports it
    // by name.
    EXPECT_TRUE(in.good() || in.eof()) << name;
    return out.str();
}

// The span points into the string without copying it, so a temporary may be passed only within the
// same full expression.
std::span<const unsigned char> bytes(const std::string& s) {
    return {reinterpret_cast<const unsigned char*>(s.data()), s.size()};
}

// Replaces the line `index` of a signature text.
std::string withLine(const std::string& text, std::size_t index, const std::string& line) {
    std::istringstream in(text);
    std::string out;
    std::string current;
    for (std::size_t i = 0; std::getline(in, current); ++i)
        out += (i == index ? line : current) + "\n";
    return out;
}

class MinisignTest : public ::testing::Test {
  protected:
    // value() throws when the key does not parse, so the tests stop before using an unusable key.
    MinisignKey m_key = parseMinisignKey(fixture("key.pub")).value();
    std::string m_payload = fixture("payload.bin");
};

TEST_F(MinisignTest, AcceptsPrehashedAndLegacySignaturesOfTheTool) {
    // The prehashed form signs a hash of the file, the legacy form the file itself; the verifier
    // must tell them apart from the signature text.
    for (const char* sig : {"payload.prehashed.minisig", "payload.legacy.minisig"}) {
        EXPECT_EQ(verifyMinisign(bytes(m_payload), fixture(sig), m_key), SignatureStatus::Valid)
            << sig;
        // The manifest form: the signature text in base64.
        const std::string text = fixture(sig);
        EXPECT_EQ(verifyMinisignBase64(bytes(m_payload), base64Encode(bytes(text)), m_key),
                  SignatureStatus::Valid);
    }
}

TEST_F(MinisignTest, RefusesTamperedFilesSignaturesAndKeys) {
    const std::string sig = fixture("payload.prehashed.minisig");
    std::string flipped = m_payload;
    // The key id still matches, so the answer is Invalid and not UnknownKey.
    flipped[3] ^= 0x01;
    EXPECT_EQ(verifyMinisign(bytes(flipped), sig, m_key), SignatureStatus::Invalid);
    EXPECT_EQ(verifyMinisign(bytes(flipped), fixture("payload.legacy.minisig"), m_key),
              SignatureStatus::Invalid);
    EXPECT_EQ(verifyMinisign(bytes(m_payload + "x"), sig, m_key), SignatureStatus::Invalid);

    const MinisignKey other = parseMinisignKey(fixture("other.pub")).value();
    EXPECT_EQ(verifyMinisign(bytes(m_payload), sig, other), SignatureStatus::UnknownKey);
    // A key id only selects a key and proves nothing: with the id copied over but different key
    // material, the signature check itself has to fail.
    MinisignKey sameIdOtherKey = other;
    sameIdOtherKey.keyId = m_key.keyId;
    EXPECT_EQ(verifyMinisign(bytes(m_payload), sig, sameIdOtherKey), SignatureStatus::Invalid);

    // A flipped key-id byte in the signature line.
    std::istringstream lines(sig);
    std::string line;
    std::getline(lines, line);
    std::getline(lines, line);
    auto raw = base64Decode(line).value();
    // The decoded line starts with two algorithm bytes, so index 2 is the first byte of the key
    // id.
    raw[2] ^= 0x01;
    EXPECT_EQ(verifyMinisign(bytes(m_payload), withLine(sig, 1, base64Encode(raw)), m_key),
              SignatureStatus::UnknownKey);
}

TEST_F(MinisignTest, OnlyTheTrustedCommentIsCovered) {
    const std::string sig = fixture("payload.prehashed.minisig");
    EXPECT_EQ(verifyMinisign(bytes(m_payload),
                             withLine(sig, 0, "untrusted comment: anything at all"), m_key),
              SignatureStatus::Valid);
    // The signature over the file still matches here, so the altered comment gets a status of its
    // own.
    EXPECT_EQ(verifyMinisign(bytes(m_payload),
                             withLine(sig, 2, "trusted comment: velkor test prehashed!"), m_key),
              SignatureStatus::TrustedCommentInvalid);
}

TEST_F(MinisignTest, ReportsMalformedSignatureTexts) {
    const std::string sig = fixture("payload.prehashed.minisig");
    // Each text breaks one thing. The 74 'Z' bytes have the right length, so only the algorithm
    // check can refuse them. The last one uses rfind because "untrusted comment" on the first line
    // contains the same words; it leaves just the first two lines.
    for (const std::string& bad : {
             std::string(""),
             std::string("not a signature"),
             withLine(sig, 0, "comment: missing prefix"),
             withLine(sig, 1, "RUQ-not-base64!"),
             withLine(sig, 1, base64Encode(bytes(std::string(74, 'Z')))),  // unknown algorithm
             withLine(sig, 1, "RURiEd3B"),                                 // too short
             withLine(sig, 2, "untrusted comment: wrong prefix"),
             withLine(sig, 3, "AAAA"),
             sig.substr(0, sig.rfind("trusted comment")),
         }) {
        EXPECT_EQ(verifyMinisign(bytes(m_payload), bad, m_key), SignatureStatus::Malformed) << bad;
    }
    // A failure of the outer base64 layer is reported like a damaged signature text.
    EXPECT_EQ(verifyMinisignBase64(bytes(m_payload), "%%%not base64", m_key),
              SignatureStatus::Malformed);
}

TEST_F(MinisignTest, ParsesTheConfiguredKeyForm) {
    // The configured form encodes the whole key file, comment line included, and not just the key
    // line.
    const std::string configured = base64Encode(bytes(fixture("key.pub")));
    // 152 characters are 38 groups of four, which means a key file of 112 to 114 bytes.
    EXPECT_EQ(configured.size(), 152U);
    const auto key = parseConfiguredKey(configured);
    ASSERT_TRUE(key);
    EXPECT_EQ(key->key, m_key.key);
    EXPECT_EQ(key->keyId, m_key.keyId);
    EXPECT_FALSE(parseConfiguredKey(""));
    // The outer base64 is valid here, so the refusal has to come from the short key inside.
    EXPECT_FALSE(
        parseConfiguredKey(base64Encode(bytes(std::string("untrusted comment: x\nRWQshort\n")))));
    EXPECT_FALSE(parseMinisignKey(fixture("payload.prehashed.minisig")));
}

}  // namespace
}  // namespace velkor
