// Staff of one facility never reach another facility's records or events.
#include "auth/passwords.hpp"
#include "support/stream_reader.hpp"
#include "support/test_server.hpp"

namespace velkor::testing {
namespace {

// Checks that a session signed in at one facility gets refusals or empty lists when it asks for
// another's data. SetUp adds a second facility with its own administrator beside the demo data and
// leaves two tokens: m_own from the default login and m_other from the added one. Each test
// creates records or events under one token and looks for them under the other, so both logins
// must have worked before a test body runs.
class FacilityScopeTest : public ApiTest {
  protected:
    void SetUp() override {
        ApiTest::SetUp();
        auto& db = m_server->database().connection();
        db.run(
            "INSERT INTO facilities (id, name, city, created_at)"
            " VALUES ('other-hospital', 'Other Hospital', 'Goa', '2026-01-01T00:00:00Z')");
        // The table gets a hash while the login below sends the plain password, so the stored
        // value must come from the same hashing the server checks against.
        db.run(
            "INSERT INTO staff_users (id, facility_id, username, name, role, password_hash, "
            "created_at) VALUES ('other-admin', 'other-hospital', 'admin@other.test', 'Other "
            "Admin', 'ADMIN', ?, '2026-01-01T00:00:00Z')",
            {auth::hash_password(kDemoPassword)});
        const auto res = post("/auth/login", {{"username", "admin@other.test"},
                                              {"password", kDemoPassword},
                                              {"facilityId", "other-hospital"}});
        // A fatal failure in SetUp makes the test framework skip the test body, so no test runs
        // with an empty m_other.
        ASSERT_EQ(res->status, 200);
        m_other = body_of(res)["token"];
        m_own = token_for();
    }
    std::string m_own;
    std::string m_other;
};

TEST_F(FacilityScopeTest, RecordsOfAnotherFacilityAreNotFound) {
    const auto created =
        post("/registration/patients",
             {{"first_name", "Local"}, {"last_name", "Patient"}, {"gender", "Male"}}, m_own);
    ASSERT_EQ(created->status, 201);
    const std::string id = body_of(created)["data"]["id"];
    const std::string path = "/registration/patients/" + id;
    const auto visit =
        post("/opd/visits", {{"patientId", id}, {"departmentId", "dept-general-medicine"}}, m_own);
    ASSERT_EQ(visit->status, 201);
    const std::string visit_id = body_of(visit)["visitId"];

    struct Case {
        const char* what;
        httplib::Result result;
        int status;
    };
    // The requests are sent while this array is filled, in order, before any result is checked. A
    // foreign id in the path gives 404, a foreign patient in a body gives 400, and naming the
    // other facility outright gives 403.
    Case cases[] = {
        {"GET patient", get(path, m_other), 404},
        {"PUT patient", put(path, {{"first_name", "Renamed"}}, m_other), 404},
        {"timeline", get(path + "/timeline", m_other), 404},
        {"visit for that patient",
         post("/opd/visits", {{"patientId", id}, {"departmentId", "dept-general-medicine"}},
              m_other),
         400},
        {"GET visit", get("/opd/visits/" + visit_id, m_other), 404},
        {"departments of that facility",
         get("/api/v1/departments?facility_id=velkor-demo", m_other), 403},
    };
    for (auto& c : cases) {
        ASSERT_TRUE(c.result) << c.what;
        EXPECT_EQ(c.result->status, c.status) << c.what << ": " << c.result->body;
    }
    // The query is the created patient's own first name and that patient has a visit, so empty
    // lists here come from the facility boundary and not from a lack of data.
    EXPECT_EQ(body_of(get("/registration/search?q=local", m_other))["data"].size(), 0u);
    EXPECT_EQ(body_of(get("/opd/visits", m_other))["data"].size(), 0u);
    // The refused PUT tried to set "Renamed"; the owner must still read the old name.
    EXPECT_EQ(body_of(get(path, m_own))["data"]["first_name"], "Local");
}

TEST_F(FacilityScopeTest, EventsStayInTheirFacility) {
    StreamReader own(m_server->port(), "/realtime/echo?token=" + m_own);
    // Waiting for the first text makes sure the stream is open before anything is posted; an event
    // sent earlier could be missed for the wrong reason.
    ASSERT_TRUE(own.wait_for([](const std::string& text, int) { return !text.empty(); }));
    ASSERT_EQ(post("/realtime/echo", {{"message", "from-other"}}, m_other)->status, 202);
    ASSERT_EQ(
        post("/realtime/echo", {{"message", "from-own"}}, token_for("admin@velkor.demo"))->status,
        202);
    // The foreign event was posted first, so the arrival of "from-own" marks a point by which
    // "from-other" should have shown up. That gives the absence check below an end without a fixed
    // sleep.
    ASSERT_TRUE(own.wait_for(
        [](const std::string& text, int) { return text.find("from-own") != std::string::npos; }));
    EXPECT_EQ(own.text().find("from-other"), std::string::npos);
}

}  // namespace
}  // namespace velkor::testing
