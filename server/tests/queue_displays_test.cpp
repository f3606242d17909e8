// Waiting-hall displays: administration, pairing, what a display token may read, and its stream.
#include <thread>

#include "support/stream_reader.hpp"
#include "support/test_server.hpp"

namespace velkor::testing {
namespace {

// Takes displays through their whole life over HTTP: an administrator creates one, its pairing
// code is exchanged for a token, and that token reads a department's queue, the display's own
// settings and a live stream until it is replaced or revoked. SetUp signs in an administrator and
// reception and registers one patient, whom the tests put into the ENT queue and call as
// reception, watching the result through the display's token. paired_ent_display has to run before
// m_display_id is used. Tests with an open stream use the hub's subscriber count to learn when the
// server has taken it on or let it go.
class QueueDisplaysTest : public ApiTest {
  protected:
    void SetUp() override {
        ApiTest::SetUp();
        m_admin = token_for("admin@velkor.demo");
        m_reception = token_for();
        m_patient = body_of(post("/registration/patients",
                                 {{"first_name", "Asha Rani"},
                                  {"last_name", "Kale"},
                                  {"gender", "Female"},
                                  {"phone", "9876543210"}},
                                 m_reception))["data"]["id"];
    }
    Json create_display(const Json& departments) {
        const auto res = post("/api/v1/queue-displays",
                              {{"name", "Main hall"}, {"departments", departments}}, m_admin);
        // EXPECT, because gtest's ASSERT macros return without a value and do not compile in a
        // function that returns Json. After a wrong status the helper goes on with whatever data
        // the answer holds.
        EXPECT_EQ(res->status, 201) << res->body;
        return body_of(res)["data"];
    }
    // A display of ENT (room 3) paired with its code; returns the display token.
    std::string paired_ent_display() {
        // Json::array fixes the outer list as an array; bare braces turn into an object as soon as
        // each element is a pair that starts with a string.
        const Json display =
            create_display(Json::array({{{"department_id", "dept-ent"}, {"room", "3"}}}));
        m_display_id = display["id"];
        // Sent without a token: the code is all that a display presents when it pairs.
        const auto res = post("/displays/pair", {{"code", display["pairing_code"]}});
        EXPECT_EQ(res->status, 200) << res->body;
        return body_of(res)["data"]["token"];
    }
    Json start_ent_visit() {
        return body_of(post("/opd/visits", {{"patientId", m_patient}, {"departmentId", "dept-ent"}},
                            m_reception))["data"];
    }
    // Gives 0 when no answer came back, so a comparison with the expected status fails instead of
    // an empty result being dereferenced.
    int patch(const std::string& path) {
        const auto res = client().Patch(path, bearer(m_reception), "", "application/json");
        return res ? res->status : 0;
    }
    // Polls every 10 ms for up to 1000 rounds, about ten seconds, and stops as soon as the count
    // is exactly the one asked for. The topic is fixed to ENT, so streams of other departments are
    // not counted. Polling is needed because the server adds and drops subscribers on its own
    // threads, not in step with the test.
    bool wait_for_subscribers(std::size_t count) {
        for (int i = 0; i < 1000; ++i) {
            if (m_server->hub().subscriber_count(kFacility, "opd.queue.dept-ent") == count) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    std::string m_admin;
    std::string m_reception;
    std::string m_patient;
    // Empty until paired_ent_display has run; the revocation test builds its path from it.
    std::string m_display_id;
};

TEST_F(QueueDisplaysTest, DisplayTokenReadsOnlyItsDepartmentsQueues) {
    const std::string token = paired_ent_display();
    const Json visit = start_ent_visit();
    // The call must come before the read: a token still waiting has a null call_id, and the checks
    // on CALLED and the number would fail.
    ASSERT_EQ(patch("/opd/tokens/" + visit["token_id"].get<std::string>() + "/call"), 200);

    const auto own = get("/displays/queue/dept-ent", token);
    ASSERT_EQ(own->status, 200) << own->body;
    const Json row = body_of(own)["data"][0];
    // The first word of the first name and the initial of the last: "Asha Rani" and "Kale" give
    // "Asha K.".
    EXPECT_EQ(row["display_name"], "Asha K.");
    EXPECT_EQ(row["token_status"], "CALLED");
    EXPECT_TRUE(row["call_id"].is_number());
    // Nothing on the hall's screen can name or reach the patient.
    for (const char* hidden :
         {"mrn", "last_name", "first_name", "phone", "patient_id", "visit_id", "token_id"}) {
        EXPECT_FALSE(row.contains(hidden)) << hidden;
    }
    // The raw body is searched too, so the surname or phone number is also found under a key not
    // listed above or deeper in the answer.
    EXPECT_EQ(own->body.find("Kale"), std::string::npos);
    EXPECT_EQ(own->body.find("9876543210"), std::string::npos);

    const Json self = body_of(get("/displays/self", token))["data"];
    EXPECT_EQ(self["display"]["departments"][0]["room"], "3");
    // 330 minutes is 5 h 30 min, the demo facility's UTC+05:30.
    EXPECT_EQ(self["facility"]["utc_offset_minutes"], 330);
    // Stops here if fewer than two, as the next lines index both. It is a minimum because a
    // facility can add languages of its own.
    ASSERT_GE(self["languages"].size(), 2U);
    EXPECT_EQ(self["languages"][0]["lang"], "en-IN");
    EXPECT_EQ(self["languages"][1]["lang"], "hi-IN");

    // Another department of the same facility: refused.
    EXPECT_EQ(get("/displays/queue/dept-general-medicine", token)->status, 403);
    // A stream takes its token from the query string, where the plain reads send it as a bearer
    // header.
    const auto other_stream =
        client().Get("/displays/realtime/queue?dept=dept-general-medicine&token=" + token);
    EXPECT_EQ(other_stream->status, 403);
    // Every staff endpoint refuses the display token, reads and streams alike.
    for (const std::string& path : std::vector<std::string>{
             "/opd/queue/dept-ent", "/api/v1/departments", "/registration/search?q=Asha",
             "/opd/visits", "/api/v1/queue-displays", "/auth/verify",
             "/registration/patients/" + m_patient}) {
        // 401 here against 403 above: the staff endpoints do not accept the token as a login at
        // all, while the display endpoints recognise it and refuse only the department.
        EXPECT_EQ(get(path, token)->status, 401) << path;
    }
    EXPECT_EQ(client().Get("/opd/realtime/queue?dept=dept-ent&token=" + token)->status, 401);
    // Missed puts the token back to waiting, a state from which reception may call it again. The
    // 401 below therefore comes from who is asking and not from the state of the token.
    EXPECT_EQ(patch("/opd/tokens/" + visit["token_id"].get<std::string>() + "/missed"), 200);
    const auto call_by_display =
        client().Patch("/opd/tokens/" + visit["token_id"].get<std::string>() + "/call",
                       bearer(token), "", "application/json");
    EXPECT_EQ(call_by_display->status, 401);
    // And a staff token is no display token.
    EXPECT_EQ(get("/displays/queue/dept-ent", m_admin)->status, 401);
    EXPECT_EQ(get("/displays/self", "")->status, 401);
}

TEST_F(QueueDisplaysTest, PairingCodeWorksOnceAndOnlyForAnUnrevokedDisplay) {
    const Json display =
        create_display(Json::array({{{"department_id", "dept-ent"}, {"room", "3"}}}));
    const std::string code = display["pairing_code"];
    // Nine characters match the shape of the made-up code below: two groups of four and a dash.
    ASSERT_EQ(code.size(), 9U);
    EXPECT_EQ(post("/displays/pair", {{"code", "ZZZZ-ZZZZ"}})->status, 403);
    // Typed in lower case without the dash, it still pairs.
    std::string typed;
    for (const char c : code) {
        // The cast to unsigned char is required: std::tolower is undefined for a negative char.
        if (c != '-') typed += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    const auto paired = post("/displays/pair", {{"code", typed}});
    ASSERT_EQ(paired->status, 200) << paired->body;
    // Sent in its original spelling this time, so a code used in one spelling is spent in the
    // other as well.
    EXPECT_EQ(post("/displays/pair", {{"code", code}})->status, 403);  // used up

    // The list shows no secret, and a new code replaces the paired token once used.
    const auto listed = get("/api/v1/queue-displays", m_admin);
    EXPECT_EQ(listed->body.find("token_hash"), std::string::npos);
    EXPECT_EQ(listed->body.find(code), std::string::npos);
    const std::string first_token = body_of(paired)["data"]["token"];
    const std::string id = display["id"];
    const Json again =
        body_of(post("/api/v1/queue-displays/" + id + "/pairing-code", Json::object(), m_admin));
    const auto repaired = post("/displays/pair", {{"code", again["data"]["pairing_code"]}});
    ASSERT_EQ(repaired->status, 200);
    // A display has one working token at a time: pairing again shuts out whoever still holds the
    // first.
    EXPECT_EQ(get("/displays/self", first_token)->status, 401);

    ASSERT_EQ(post("/api/v1/queue-displays/" + id + "/revoke", Json::object(), m_admin)->status,
              200);
    EXPECT_EQ(get("/displays/self", body_of(repaired)["data"]["token"])->status, 401);
    // Revocation is final for the display: asking for a fresh code is a conflict, so it cannot be
    // paired again this way.
    EXPECT_EQ(
        post("/api/v1/queue-displays/" + id + "/pairing-code", Json::object(), m_admin)->status,
        409);
}

TEST_F(QueueDisplaysTest, AdministrationChecksRoleAndInput) {
    const Json ent = {{"department_id", "dept-ent"}, {"room", "3"}};
    // The body is one an administrator could send, which leaves the role as the reason for the
    // 403.
    EXPECT_EQ(
        post("/api/v1/queue-displays", {{"name", "Hall"}, {"departments", {ent}}}, m_reception)
            ->status,
        403);
    struct Case {
        const char* what;
        Json body;
    };
    // The label is printed on failure, since all the bodies run through the same two checks and a
    // bare status would not tell them apart.
    const std::vector<Case> refused{
        {"no departments", {{"name", "Hall"}, {"departments", Json::array()}}},
        {"five departments", {{"name", "Hall"}, {"departments", {ent, ent, ent, ent, ent}}}},
        {"twice", {{"name", "Hall"}, {"departments", {ent, ent}}}},
        {"unknown",
         {{"name", "Hall"}, {"departments", {{{"department_id", "dept-nope"}, {"room", "1"}}}}}},
        {"no room", {{"name", "Hall"}, {"departments", {{{"department_id", "dept-ent"}}}}}},
        {"no name", {{"departments", {ent}}}},
    };
    for (const auto& c : refused) {
        const auto res = post("/api/v1/queue-displays", c.body, m_admin);
        EXPECT_EQ(res->status, 400) << c.what;
        EXPECT_TRUE(body_of(res).contains("error")) << c.what;
    }
    const Json marathi = {{"lang", "mr-IN"}, {"template", "टोकन क्रमांक {token}, खोली {room}"}};
    EXPECT_EQ(put("/api/v1/queue-displays/languages", {{"languages", {marathi}}}, m_admin)->status,
              200);
    // Refused because the template has neither {token} nor {room}; the Marathi one above has both.
    EXPECT_EQ(put("/api/v1/queue-displays/languages",
                  {{"languages", {{{"lang", "ta-IN"}, {"template", "no placeholders"}}}}}, m_admin)
                  ->status,
              400);
    // Both placeholders are present here, but hi-IN is already among the languages a display gets
    // without any setting.
    EXPECT_EQ(put("/api/v1/queue-displays/languages",
                  {{"languages", {{{"lang", "hi-IN"}, {"template", "{token} {room}"}}}}}, m_admin)
                  ->status,
              400);
    const std::string token = paired_ent_display();
    const Json languages = body_of(get("/displays/self", token))["data"]["languages"];
    // The two languages present from the start plus Marathi in third place; the refused requests
    // after it left the saved list as it was.
    ASSERT_EQ(languages.size(), 3U);
    EXPECT_EQ(languages[2], marathi);
}

TEST_F(QueueDisplaysTest, EachCallIsNumberedSoARecallIsNew) {
    const std::string token = paired_ent_display();
    const Json visit = start_ent_visit();
    const std::string path = "/opd/tokens/" + visit["token_id"].get<std::string>();
    // Each use sends a new request, so it shows the queue as the latest patch left it. Only
    // `first` is kept for comparison.
    const auto row = [&] { return body_of(get("/displays/queue/dept-ent", token))["data"][0]; };
    EXPECT_TRUE(row()["call_id"].is_null());
    ASSERT_EQ(patch(path + "/call"), 200);
    const Json first = row();
    ASSERT_EQ(patch(path + "/missed"), 200);
    EXPECT_TRUE(row()["call_id"].is_null());  // waiting again: no call shown
    ASSERT_EQ(patch(path + "/call"), 200);
    // The token is the same in both calls; the higher number is what sets the second call apart
    // from the first.
    EXPECT_GT(row()["call_id"].get<int>(), first["call_id"].get<int>());
}

// A separate fixture, because the heartbeat is an option of the whole server and
// StreamOutlivesHeartbeatsAndCarriesCalls needs the short interval that QueueDisplaysTest leaves
// in place.
class DisplayStreamTest : public QueueDisplaysTest {
  protected:
    // Heartbeats far apart: an end within the wait below is the revocation's, not a heartbeat's.
    void adjust(Options& options) override { options.sse_heartbeat_ms = 60000; }
};

TEST_F(QueueDisplaysTest, StreamOutlivesHeartbeatsAndCarriesCalls) {
    const std::string token = paired_ent_display();
    StreamReader reader(m_server->port(), "/displays/realtime/queue?dept=dept-ent&token=" + token);
    // Waits for the subscription so that the visit and its call happen while the stream is already
    // listening.
    ASSERT_TRUE(wait_for_subscribers(1));
    const Json visit = start_ent_visit();
    ASSERT_EQ(patch("/opd/tokens/" + visit["token_id"].get<std::string>() + "/call"), 200);
    // Heartbeats every 200 ms check the display's session: it stays open through several.
    ASSERT_TRUE(reader.wait_for([](const std::string& text, int) {
        // Holds once an update and two separate pings have arrived, in whatever order. The second
        // search starts one character after the first match, otherwise it would find the same ping
        // again.
        const auto first = text.find(": ping");
        return text.find("\"updated\"") != std::string::npos && first != std::string::npos &&
               text.find(": ping", first + 1) != std::string::npos;
    })) << reader.text();
    EXPECT_EQ(reader.status(), 200);
    EXPECT_TRUE(wait_for_subscribers(1));
}

TEST_F(DisplayStreamTest, RevocationEndsTheStreamAtOnce) {
    const std::string token = paired_ent_display();
    StreamReader reader(m_server->port(), "/displays/realtime/queue?dept=dept-ent&token=" + token);
    ASSERT_TRUE(wait_for_subscribers(1));
    // steady_clock, since a change of the system time must not bend the measured interval.
    const auto started = std::chrono::steady_clock::now();
    ASSERT_EQ(
        post("/api/v1/queue-displays/" + m_display_id + "/revoke", Json::object(), m_admin)->status,
        200);
    ASSERT_TRUE(reader.wait_for_end());
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    // The hub has to drop the subscription as well; a closed connection alone would not show that.
    EXPECT_TRUE(wait_for_subscribers(0));
    EXPECT_EQ(client().Get("/displays/realtime/queue?dept=dept-ent&token=" + token)->status, 401);
}

}  // namespace
}  // namespace velkor::testing
