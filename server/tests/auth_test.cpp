// Sign-in, renewal with rotation, sign-out and token checks.
#include <sodium.h>

#include <algorithm>
#include <cstring>
#include <thread>
#include <vector>

#include "auth/token_signer.hpp"
#include "shared/clock.hpp"
#include "support/test_server.hpp"

namespace velkor::testing {
namespace {

// The helpers return the raw HTTP result and check nothing, so that tests can expect refusals as
// well as successes.
class AuthTest : public ApiTest {
  protected:
    httplib::Result login_with(const Json& body) { return post("/auth/login", body); }
    httplib::Result refresh(const std::string& refresh_token) {
        return post("/auth/refresh", {{"refreshToken", refresh_token}});
    }
    httplib::Result verify(const std::string& token) { return get("/auth/verify", token); }
    // Sends a DELETE with a JSON body. The token may be left out, to sign out with nothing but a
    // refresh token.
    httplib::Result logout(const Json& body, const std::string& token = "") {
        return client().Delete("/auth/sessions", bearer(token), body.dump(), "application/json");
    }
};

// The encoded length from libsodium includes the terminating zero byte, which is cut off
// afterwards. Two input bytes need a buffer of 4 and give 3 characters.
std::string base64url(const std::string& text) {
    std::string encoded(
        sodium_base64_ENCODED_LEN(text.size(), sodium_base64_VARIANT_URLSAFE_NO_PADDING), '\0');
    sodium_bin2base64(encoded.data(), encoded.size(),
                      reinterpret_cast<const unsigned char*>(text.data()), text.size(),
                      sodium_base64_VARIANT_URLSAFE_NO_PADDING);
    encoded.resize(std::strlen(encoded.c_str()));
    return encoded;
}

// The three dot-separated parts of a token.
std::vector<std::string> token_parts(const std::string& token) {
    // The input must contain two dots. For "aa.bbb.c" they are at 2 and 6, so the middle part has
    // 6 - 2 - 1 = 3 characters.
    const auto first = token.find('.');
    const auto second = token.find('.', first + 1);
    return {token.substr(0, first), token.substr(first + 1, second - first - 1),
            token.substr(second + 1)};
}

// Reads the claims without checking the signature, which is enough to inspect a token the server
// has just issued.
Json jwt_payload(const std::string& token) {
    const auto first = token.find('.');
    const auto second = token.find('.', first + 1);
    const std::string part = token.substr(first + 1, second - first - 1);
    // Four base64 characters carry at most three bytes, so a buffer as long as the encoded text is
    // large enough; length then gives the real size.
    std::string decoded(part.size(), '\0');
    std::size_t length = 0;
    sodium_base642bin(reinterpret_cast<unsigned char*>(decoded.data()), decoded.size(), part.data(),
                      part.size(), nullptr, &length, nullptr,
                      sodium_base64_VARIANT_URLSAFE_NO_PADDING);
    decoded.resize(length);
    return Json::parse(decoded);
}

TEST_F(AuthTest, LoginAnswersTokensAndTheUserRecord) {
    const Json body = login("Reception@Velkor.Demo");  // login names ignore case
    ASSERT_TRUE(body.is_object());
    EXPECT_FALSE(body["refreshToken"].get<std::string>().empty());
    const Json& user = body["user"];
    EXPECT_EQ(user["username"], "reception@velkor.demo");
    EXPECT_EQ(user["role"], "RECEPTIONIST");
    EXPECT_EQ(user["facilityId"], kFacility);
    EXPECT_FALSE(user["fullName"].get<std::string>().empty());
    EXPECT_FALSE(user["id"].get<std::string>().empty());
    EXPECT_FALSE(user.contains("password_hash"));

    const Json payload = jwt_payload(body["token"]);
    EXPECT_EQ(payload["sub"], user["id"]);
    EXPECT_EQ(payload["role"], "RECEPTIONIST");
    EXPECT_EQ(payload["facilityId"], kFacility);
    // Measured against the clock after the login, so the range of 891 to 900 leaves up to nine
    // seconds for a slow run.
    const auto lifetime = payload["exp"].get<std::int64_t>() - clock::now_seconds();
    EXPECT_GT(lifetime, 890);
    EXPECT_LE(lifetime, 900);
    EXPECT_EQ(verify(body["token"])->status, 200);
}

TEST_F(AuthTest, EveryDemoRoleCanSignIn) {
    const std::pair<const char*, const char*> accounts[] = {
        {"admin@velkor.demo", "ADMIN"},         {"doctor@velkor.demo", "DOCTOR"},
        {"nurse@velkor.demo", "NURSE"},         {"reception@velkor.demo", "RECEPTIONIST"},
        {"pharmacy@velkor.demo", "PHARMACIST"}, {"lab@velkor.demo", "LAB_TECH"}};
    for (const auto& [username, role] : accounts) {
        EXPECT_EQ(login(username)["user"]["role"], role) << username;
    }
}

// A wrong password, an unknown name, a deactivated account and a wrong facility must give the same
// status and message, so the answer does not tell which part was wrong.
TEST_F(AuthTest, RefusedSignInsLookAlike) {
    // Done before the attempts, so the nurse's correct password fails only because the account is
    // inactive.
    m_server->database().connection().run(
        "UPDATE staff_users SET is_active = 0 WHERE username = 'nurse@velkor.demo'");
    const Json attempts[] = {
        {{"username", "reception@velkor.demo"}, {"password", "wrong"}, {"facilityId", kFacility}},
        {{"username", "nobody@velkor.demo"},
         {"password", kDemoPassword},
         {"facilityId", kFacility}},
        {{"username", "nurse@velkor.demo"}, {"password", kDemoPassword}, {"facilityId", kFacility}},
        {{"username", "reception@velkor.demo"},
         {"password", kDemoPassword},
         {"facilityId", "other-facility"}},
    };
    std::string first_error;
    for (const auto& attempt : attempts) {
        const auto res = login_with(attempt);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 401) << attempt.dump();
        const std::string error = body_of(res).value("error", "");
        EXPECT_FALSE(error.empty());
        // The first message becomes the reference for the later attempts.
        if (first_error.empty()) {
            first_error = error;
        }
        EXPECT_EQ(error, first_error) << attempt.dump();
        EXPECT_FALSE(body_of(res).contains("token"));
    }
}

// A refresh token works once. Using it again ends the session for both token pairs, so the order
// of calls matters: the renewed token is shown to work before the reuse.
TEST_F(AuthTest, RefreshRotatesAndReuseEndsTheSession) {
    const Json session = login();
    const auto first = refresh(session["refreshToken"]);
    ASSERT_EQ(first->status, 200);
    const Json renewed = body_of(first);
    EXPECT_NE(renewed["refreshToken"], session["refreshToken"]);
    EXPECT_EQ(verify(renewed["token"])->status, 200);

    // The old refresh token comes back: the whole session ends, renewed tokens included.
    const auto reuse = refresh(session["refreshToken"]);
    EXPECT_EQ(reuse->status, 401);
    EXPECT_TRUE(body_of(reuse).contains("error"));
    // This same token was accepted just before the reuse and has not expired, so the refusal comes
    // from the ended session.
    EXPECT_EQ(verify(renewed["token"])->status, 401);
    EXPECT_EQ(verify(session["token"])->status, 401);
    EXPECT_EQ(refresh(renewed["refreshToken"])->status, 401);

    // Other sessions of the same account are untouched.
    EXPECT_EQ(verify(token_for())->status, 200);
}

TEST_F(AuthTest, LogoutEndsTheSessionAndRepeatsQuietly) {
    const Json session = login();
    const Json other = login();
    ASSERT_EQ(verify(session["token"])->status, 200);  // the session is in memory now
    const auto out = logout({{"refreshToken", session["refreshToken"]}}, session["token"]);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->status, 200);
    // The earlier verify loaded the session, so this shows that signing out also takes effect on
    // what the server holds in memory.
    EXPECT_EQ(verify(session["token"])->status, 401);
    EXPECT_EQ(refresh(session["refreshToken"])->status, 401);
    EXPECT_EQ(get("/api/v1/departments", session["token"])->status, 401);

    // Repeated and unknown sign-outs succeed without effect. No access token is sent with them, so
    // the second session stays alive.
    EXPECT_EQ(logout({{"refreshToken", session["refreshToken"]}})->status, 200);
    EXPECT_EQ(logout({{"refreshToken", "never-issued"}})->status, 200);
    EXPECT_EQ(verify(other["token"])->status, 200);

    // Without a refresh token the access token names the session.
    EXPECT_EQ(logout(Json::object(), other["token"])->status, 200);
    EXPECT_EQ(verify(other["token"])->status, 401);
}

TEST_F(AuthTest, ExpiredAndForgedTokensAreRefused) {
    const Json session = login();
    const Json payload = jwt_payload(session["token"]);
    // Uses the key from the server's data directory, so these tokens carry genuine signatures and
    // only their claims decide the outcome.
    const auth::TokenSigner signer(auth::load_or_create_signing_key(m_data->path()));
    const auto now = clock::now_seconds();
    const auth::AccessClaims claims{payload["sub"], payload["role"], payload["facilityId"],
                                    payload["sid"], now - 1};
    // The token expired one second ago, and the two times lie 900 seconds apart like those of a
    // normal token.
    EXPECT_EQ(verify(signer.sign(claims, now - 901))->status, 401);

    auth::AccessClaims valid = claims;
    valid.expires_at = now + 600;
    // The counterpart to the expired case: the same claims with an expiry 600 seconds ahead are
    // accepted.
    EXPECT_EQ(verify(signer.sign(valid, now))->status, 200);

    auth::SigningKey other_key{};
    other_key[0] = 1;
    // Claims and times equal those just accepted, so only the signing key differs.
    EXPECT_EQ(verify(auth::TokenSigner(other_key).sign(valid, now))->status, 401);

    // A token whose payload was edited (role raised) no longer matches its signature.
    std::string token = session["token"];
    Json raised = payload;
    raised["role"] = "ADMIN";
    const std::string text = raised.dump();
    std::string encoded(
        sodium_base64_ENCODED_LEN(text.size(), sodium_base64_VARIANT_URLSAFE_NO_PADDING), '\0');
    sodium_bin2base64(encoded.data(), encoded.size(),
                      reinterpret_cast<const unsigned char*>(text.data()), text.size(),
                      sodium_base64_VARIANT_URLSAFE_NO_PADDING);
    encoded.resize(std::strlen(encoded.c_str()));
    const auto first = token.find('.');
    const auto second = token.find('.', first + 1);
    // Swaps just the middle part; header and signature stay as issued.
    token.replace(first + 1, second - first - 1, encoded);
    EXPECT_EQ(verify(token)->status, 401);
}

TEST_F(AuthTest, ShortAccessLifetimeIsHonoured) {
    restart([](Options& o) { o.access_ttl_seconds = 60; });
    const Json payload = jwt_payload(login()["token"]);
    // Both times come from the token itself, so the difference is exact and needs no allowance for
    // a slow run.
    EXPECT_EQ(payload["exp"].get<std::int64_t>() - payload["iat"].get<std::int64_t>(), 60);
}

// The access token is still signed and unexpired after the update, so the refusals must come from
// the state of the account.
TEST_F(AuthTest, DeactivatedAccountLosesItsSession) {
    const Json session = login("nurse@velkor.demo");
    ASSERT_EQ(verify(session["token"])->status, 200);
    m_server->database().connection().run(
        "UPDATE staff_users SET is_active = 0 WHERE username = 'nurse@velkor.demo'");
    EXPECT_EQ(verify(session["token"])->status, 401);
    EXPECT_EQ(refresh(session["refreshToken"])->status, 401);
}

}  // namespace
}  // namespace velkor::testing

namespace velkor::testing {
namespace {

TEST_F(AuthTest, ForgedTokensAreRefused) {
    const Json session = login();
    const Json admin = login("admin@velkor.demo");
    const auto own = token_parts(session["token"]);
    const auto theirs = token_parts(admin["token"]);
    // Changes a character in the middle because the last one of unpadded base64 can carry unused
    // bits. An 'A' becomes 'B' and any other character becomes 'A', so the text is certain to
    // differ.
    std::string flipped = own[2];
    flipped[flipped.size() / 2] = flipped[flipped.size() / 2] == 'A' ? 'B' : 'A';
    struct Case {
        const char* what;
        std::string token;
    };
    // Several cases combine genuine parts of two valid tokens or change just one part, so that
    // each token differs from an accepted one in a single respect.
    const Case cases[] = {
        {"alg none without signature",
         base64url(R"({"alg":"none","typ":"JWT"})") + "." + own[1] + "."},
        {"alg none keeping the signature",
         base64url(R"({"alg":"none","typ":"JWT"})") + "." + own[1] + "." + own[2]},
        {"header changed",
         base64url(R"({"alg":"HS512","typ":"JWT"})") + "." + own[1] + "." + own[2]},
        {"one signature character changed", own[0] + "." + own[1] + "." + flipped},
        {"payload of another token", own[0] + "." + theirs[1] + "." + own[2]},
        {"refresh token as access token", session["refreshToken"]},
        {"two parts only", own[0] + "." + own[1]},
        {"empty", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(verify(c.token)->status, 401) << c.what;
        // Tries an ordinary data route too, so that the refusal is not limited to the verify
        // endpoint.
        EXPECT_EQ(get("/api/v1/departments", c.token)->status, 401) << c.what;
    }
    // An access token is no refresh token.
    EXPECT_EQ(refresh(session["token"])->status, 401);
    // The real token still works, so none of the refused attempts, including its use as a refresh
    // token, ended the session.
    EXPECT_EQ(verify(session["token"])->status, 200);
}

TEST_F(AuthTest, ParallelRefreshesOfOneTokenGiveOneRenewal) {
    const std::string refresh_token = login()["refreshToken"];
    // Sized before the threads start: each thread writes only its own element, so no lock is
    // needed and the vector does not move.
    std::vector<int> statuses(6);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < statuses.size(); ++i) {
        // The index is captured by value because the loop changes it while threads are running.
        threads.emplace_back([&, i] {
            const auto res = refresh(refresh_token);
            // A request without an answer is stored as 0. It counts as neither 200 nor 401, so the
            // totals of 1 and 5 below would not add up to six.
            statuses[i] = res ? res->status : 0;
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), 200), 1);
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), 401), 5);
}

// When the refresh token names no session, the access token sent along decides which one ends.
// Without that access token the same request changes nothing.
TEST_F(AuthTest, SignOutWithAnUnknownRefreshTokenEndsTheBearersSession) {
    const Json session = login();
    EXPECT_EQ(logout({{"refreshToken", "never-issued"}}, session["token"])->status, 200);
    EXPECT_EQ(verify(session["token"])->status, 401);
    EXPECT_EQ(refresh(session["refreshToken"])->status, 401);
}

TEST_F(AuthTest, OnlyCurrentAdministratorsReachAdministratorRoutes) {
    const char* accounts[] = {"admin@velkor.demo",     "doctor@velkor.demo",   "nurse@velkor.demo",
                              "reception@velkor.demo", "pharmacy@velkor.demo", "lab@velkor.demo"};
    const std::string admin_token = token_for("admin@velkor.demo");
    // Sending back the current configuration keeps the body valid, so a 403 below is due to the
    // role and not to the content.
    const Json config = body_of(get("/registration/field-config", admin_token))["data"];
    for (const std::string account : accounts) {
        const std::string token = token_for(account);
        const bool admin = account == "admin@velkor.demo";
        EXPECT_EQ(put("/registration/field-config", config, token)->status, admin ? 200 : 403)
            << account;
        EXPECT_EQ(post("/realtime/echo", {{"message", "x"}}, token)->status, admin ? 202 : 403)
            << account;
    }
    // A demoted administrator loses the rights at once, with the same token: as soon as the
    // change is committed, and not before.
    auto& db = m_server->database().connection();
    // Holds the role change open, so that the same token can be tried before and after the commit.
    db::Transaction tx(db);
    db.run("UPDATE staff_users SET role = 'NURSE' WHERE username = 'admin@velkor.demo'");
    EXPECT_EQ(body_of(verify(admin_token))["user"]["role"], "ADMIN");
    tx.commit();
    // The token was issued with ADMIN in its role claim and is not renewed here, so the refusal
    // shows that the stored role counts.
    EXPECT_EQ(put("/registration/field-config", config, admin_token)->status, 403);
    EXPECT_EQ(body_of(verify(admin_token))["user"]["role"], "NURSE");
}

}  // namespace
}  // namespace velkor::testing
