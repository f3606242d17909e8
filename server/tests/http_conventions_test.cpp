// Health, error bodies, body limits and CORS: the conventions every endpoint shares.
#include "support/raw_socket.hpp"
#include "support/test_server.hpp"

namespace velkor::testing {
namespace {

// Checks the behaviour shared across endpoints: a public health answer, JSON error bodies, the
// body limit, cross-origin headers and the choice of compression. Most tests go through the HTTP
// client, with tables of cases that name the request and the expected status or header. The
// compression test uses a raw socket so that it sees the answer exactly as sent.
class HttpConventionsTest : public ApiTest {};

TEST_F(HttpConventionsTest, HealthNamesTheFacilityWithoutAuthorisation) {
    const auto res = client().Get("/health", {{"Accept", "application/json"}});
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    const Json body = body_of(res);
    EXPECT_EQ(body["status"], "ok");
    EXPECT_EQ(body["ok"], true);
    EXPECT_EQ(body["facility"]["name"], "Velkor Demo Hospital");
    EXPECT_EQ(body["facility"]["city"], "Pune");
    EXPECT_TRUE(body["name"].is_string());
}

TEST_F(HttpConventionsTest, FailuresAnswerJsonWithError) {
    const std::string token = token_for();
    struct Case {
        const char* what;
        httplib::Result result;
        int status;
    };
    // The helpers serialise a Json value, so the two malformed bodies go through the client
    // directly as text. The results are collected here and checked in the loop.
    Case cases[] = {
        {"unknown GET path", get("/api/v1/nothing-here", token), 404},
        {"unknown POST path", post("/nothing/here", Json::object(), token), 404},
        {"no token", get("/api/v1/departments", ""), 401},
        {"garbage token", get("/api/v1/departments", "not.a.token"), 401},
        {"unreadable JSON", client().Post("/auth/login", "{nope", "application/json"), 400},
        {"JSON that is not an object", client().Post("/auth/login", "[1,2]", "application/json"),
         400},
        {"missing field", post("/auth/login", {{"username", "x"}}), 400},
        {"other facility", get("/api/v1/departments?facility_id=elsewhere", token), 403},
        {"administrators only", put("/registration/field-config", Json::array(), token), 403},
    };
    for (auto& c : cases) {
        // A Result without a response must not be dereferenced, so this stops the test first.
        ASSERT_TRUE(c.result) << c.what;
        EXPECT_EQ(c.result->status, c.status) << c.what;
        const Json body = body_of(c.result);
        // The order of the conditions matters: reading a missing key from a const Json is not
        // allowed, so contains comes first.
        EXPECT_TRUE(body.contains("error") && body["error"].is_string() &&
                    !body["error"].get<std::string>().empty())
            << c.what << ": " << c.result->body;
        EXPECT_EQ(c.result->get_header_value("Content-Type"), "application/json") << c.what;
    }
}

TEST_F(HttpConventionsTest, OversizedBodyIsRefused) {
    // 2 MiB sent as one body of known length, unlike a chunked upload whose size only shows as it
    // is read.
    const std::string big(2 * 1024 * 1024, 'x');
    const auto res = client().Post("/auth/login", big, "application/json");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 413);
}

TEST_F(HttpConventionsTest, CorsAllowsHostLoopbackAndConfiguredOrigins) {
    // Only the clinic origin is configured; the app scheme and the loopback hosts must pass
    // without being listed.
    restart([](Options& o) { o.allowed_origins = {"https://clinic.example"}; });
    struct Case {
        const char* origin;
        bool allowed;
    };
    // The last two refusals are near misses: one host merely begins with the loopback address, the
    // other has a port that is not a number. A simple prefix comparison would let both in.
    const Case cases[] = {
        {"velkor://app", true},          {"http://127.0.0.1:5173", true},
        {"http://localhost:3700", true}, {"https://clinic.example", true},
        {"https://evil.example", false}, {"http://127.0.0.1.evil.example", false},
        {"http://localhost:80x", false},
    };
    for (const auto& c : cases) {
        const auto res = client().Options(
            "/auth/login", {{"Origin", c.origin},
                            {"Access-Control-Request-Method", "POST"},
                            {"Access-Control-Request-Headers", "authorization, content-type"}});
        ASSERT_TRUE(res) << c.origin;
        EXPECT_EQ(res->status, 204) << c.origin;
        // A missing header reads as an empty string, so a refused origin is one that gets no
        // header; the preflight itself still answers 204.
        EXPECT_EQ(res->get_header_value("Access-Control-Allow-Origin"), c.allowed ? c.origin : "")
            << c.origin;
        if (c.allowed) {
            EXPECT_NE(res->get_header_value("Access-Control-Allow-Headers").find("Authorization"),
                      std::string::npos);
            EXPECT_NE(res->get_header_value("Access-Control-Allow-Headers").find("Content-Type"),
                      std::string::npos);
        }
    }
    // Real answers, failures included, carry the header too so the page can read the error.
    const auto res = client().Get("/api/v1/departments", {{"Origin", "velkor://app"}});
    ASSERT_TRUE(res);
    // No token was sent, so this is a genuine failure passing through the same header handling.
    EXPECT_EQ(res->status, 401);
    EXPECT_EQ(res->get_header_value("Access-Control-Allow-Origin"), "velkor://app");
}

// Brotli at the library's quality costs seconds on a large answer: a browser offering br and
// gzip gets gzip, one offering only br gets the answer uncompressed.
TEST_F(HttpConventionsTest, AnswersAreGzippedNeverBrotli) {
    struct Case {
        const char* accept;
        const char* encoding;  // expected Content-Encoding; empty for none
    };
    // The second case ranks br above gzip and still expects gzip, so the client's preference does
    // not bring Brotli back.
    const Case cases[] = {
        {"gzip, deflate, br", "gzip"},
        {"br;q=1.0, gzip;q=0.5", "gzip"},
        {"br", ""},
    };
    for (const auto& c : cases) {
        // A raw socket sends just the Accept-Encoding under test and does not decode the answer.
        // Connection: close lets the read finish when the server hangs up.
        RawSocket socket(m_server->port());
        socket.send(std::string("GET /health HTTP/1.1\r\nHost: x\r\nConnection: close\r\n") +
                    "Accept-Encoding: " + c.accept + "\r\n\r\n");
        const std::string answer = socket.read_all(std::chrono::seconds(5));
        // Only the headers are kept, since a compressed body can hold arbitrary bytes that would
        // confuse the searches.
        const std::string head = answer.substr(0, answer.find("\r\n\r\n"));
        ASSERT_EQ(head.rfind("HTTP/1.1 200", 0), 0u) << c.accept << ": " << head;
        const bool brotli = head.find("Content-Encoding: br") != std::string::npos;
        EXPECT_FALSE(brotli) << c.accept;
        if (*c.encoding != 0) {
            EXPECT_NE(head.find(std::string("Content-Encoding: ") + c.encoding), std::string::npos)
                << c.accept << ": " << head;
        } else {
            EXPECT_EQ(head.find("Content-Encoding"), std::string::npos) << c.accept;
        }
    }
}

}  // namespace
}  // namespace velkor::testing
