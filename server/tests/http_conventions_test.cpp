// Health, error bodies, body limits and CORS: the conventions every endpoint shares.
#include "support/test_server.hpp"

namespace velkor::testing {
namespace {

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
        ASSERT_TRUE(c.result) << c.what;
        EXPECT_EQ(c.result->status, c.status) << c.what;
        const Json body = body_of(c.result);
        EXPECT_TRUE(body.contains("error") && body["error"].is_string() &&
                    !body["error"].get<std::string>().empty())
            << c.what << ": " << c.result->body;
        EXPECT_EQ(c.result->get_header_value("Content-Type"), "application/json") << c.what;
    }
}

TEST_F(HttpConventionsTest, OversizedBodyIsRefused) {
    const std::string big(2 * 1024 * 1024, 'x');
    const auto res = client().Post("/auth/login", big, "application/json");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 413);
}

TEST_F(HttpConventionsTest, CorsAllowsHostLoopbackAndConfiguredOrigins) {
    restart([](Options& o) { o.allowed_origins = {"https://clinic.example"}; });
    struct Case {
        const char* origin;
        bool allowed;
    };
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
    EXPECT_EQ(res->status, 401);
    EXPECT_EQ(res->get_header_value("Access-Control-Allow-Origin"), "velkor://app");
}

}  // namespace
}  // namespace velkor::testing
