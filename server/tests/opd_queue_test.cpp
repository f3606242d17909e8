// The department queue: order, token actions with their state rules, and the live stream.
#include "support/stream_reader.hpp"
#include "support/test_server.hpp"

namespace velkor::testing {
namespace {

// Each test starts with a reception login, a doctor login and one registered patient. The helpers
// go from a queue row to the path of its token or visit, so a test keeps the row it got on
// creation and acts on it later.
class OpdQueueTest : public ApiTest {
  protected:
    // The logins come before the registration because the registration is sent as reception. If no
    // patient id comes back, the conversion to a string throws and the test fails here.
    void SetUp() override {
        ApiTest::SetUp();
        m_reception = token_for();
        m_doctor = token_for("doctor@velkor.demo");
        m_patient =
            body_of(post("/registration/patients",
                         {{"first_name", "Asha"}, {"last_name", "Kale"}, {"gender", "Female"}},
                         m_reception))["data"]["id"];
    }
    // Starts a visit in ENT (no demo visits there) and returns its queue row.
    Json start_ent_visit() {
        // Every visit belongs to the one patient of the fixture, so rows differ only by their
        // token and visit, not by person.
        const Json created = body_of(post(
            "/opd/visits", {{"patientId", m_patient}, {"departmentId", "dept-ent"}}, m_reception));
        return created["data"];
    }
    // Fetched anew on each call, so an expectation sees the state after the latest action. The
    // rows keep the server's order.
    Json queue() { return body_of(get("/opd/queue/dept-ent", m_reception))["queue"]; }
    // Nothing is sorted here: comparing the result with {2, 3, 1} checks the order as well as
    // which tokens are present.
    std::vector<int> numbers() {
        std::vector<int> out;
        for (const auto& row : queue()) {
            out.push_back(row["token_number"].get<int>());
        }
        return out;
    }
    // An empty token means reception. A null body is sent as an empty string, since dumping it
    // would send the text "null". Without a response the result is 0, which matches no expected
    // status, so the test fails instead of reading an empty result.
    int patch(const std::string& path, const Json& body = nullptr, std::string token = "") {
        const auto res = client().Patch(path, bearer(token.empty() ? m_reception : token),
                                        body.is_null() ? "" : body.dump(), "application/json");
        return res ? res->status : 0;
    }
    // Token actions are addressed by token_id, visit status changes by visit_id; one queue row
    // holds both.
    std::string token_path(const Json& row, const std::string& action) {
        return "/opd/tokens/" + row["token_id"].get<std::string>() + "/" + action;
    }
    std::string status_path(const Json& row) {
        return "/opd/visits/" + row["visit_id"].get<std::string>() + "/status";
    }

    std::string m_reception;
    std::string m_doctor;
    std::string m_patient;
};

// One queue is followed through every action: 1,2,3 at first, 2,3,1 after token 1 is missed, 3,2,1
// while token 3 has priority, 2,3,1 once that is cleared, and only 1 after the other two are
// closed.
TEST_F(OpdQueueTest, ServerOrdersPriorityFirstAndMissedTokensLast) {
    const Json first = start_ent_visit();
    const Json second = start_ent_visit();
    const Json third = start_ent_visit();
    EXPECT_EQ(numbers(), (std::vector<int>{1, 2, 3}));

    ASSERT_EQ(patch(token_path(first, "call")), 200);
    // A call changes two states at once, the token's and the visit's, and the called row keeps its
    // place at the front.
    const Json called = queue()[0];
    EXPECT_EQ(called["token_status"], "CALLED");
    EXPECT_EQ(called["visit_status"], "IN_PROGRESS");

    // A missed patient waits again, behind everyone queued at that moment.
    ASSERT_EQ(patch(token_path(first, "missed")), 200);
    // The token keeps its number 1 although it now stands last: the number names the token, not
    // its position.
    EXPECT_EQ(numbers(), (std::vector<int>{2, 3, 1}));
    EXPECT_EQ(queue()[2]["token_status"], "WAITING");
    EXPECT_EQ(queue()[2]["visit_status"], "WAITING");

    // Priority lifts token 3 over token 2, while the missed token 1 stays at the end.
    ASSERT_EQ(patch(token_path(third, "priority"), {{"isPriority", true}}), 200);
    EXPECT_EQ(numbers(), (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(queue()[0]["is_priority"], true);
    // Clearing the flag puts token 3 back behind token 2, so the priority did not overwrite its
    // earlier place.
    ASSERT_EQ(patch(token_path(third, "priority"), {{"isPriority", false}}), 200);
    EXPECT_EQ(numbers(), (std::vector<int>{2, 3, 1}));

    // Cancelled and completed visits both leave the queue. Neither token was called at this point,
    // so a waiting visit can be closed directly. Completion is sent as the doctor because
    // reception may not complete.
    ASSERT_EQ(patch(status_path(second), {{"status", "CANCELLED"}}), 200);
    ASSERT_EQ(patch(status_path(third), {{"status", "COMPLETED"}}, m_doctor), 200);
    EXPECT_EQ(numbers(), (std::vector<int>{1}));
}

TEST_F(OpdQueueTest, YesterdaysUnfinishedVisitsStayOffTodaysBoard) {
    const Json left = start_ent_visit();
    const Json today = start_ent_visit();
    // Left waiting overnight: token #1 of yesterday, while today's numbering starts again.
    m_server->database().connection().run(
        "UPDATE opd_tokens SET token_date = date(token_date, '-1 day'), token_number = 1"
        " WHERE id = ?",
        {left["token_id"].get<std::string>()});
    const Json body = body_of(get("/opd/queue/dept-ent", m_reception));
    // Only today's visit is a row; the one moved back a day is reported through the separate
    // count.
    ASSERT_EQ(body["queue"].size(), 1u);
    EXPECT_EQ(body["queue"][0]["visit_id"], today["visit_id"]);
    EXPECT_EQ(body["earlier_unfinished"], 1);
    // "Call Next" works today's queue only: the old token cannot be called in it.
    EXPECT_EQ(patch(token_path(left, "call")), 409);
    EXPECT_EQ(patch(token_path(today, "call")), 200);
    // The earlier visit can still be closed.
    EXPECT_EQ(patch(status_path(left), {{"status", "CANCELLED"}}), 200);
    // A cancelled visit is finished, so the count of earlier ones falls from 1 to 0.
    EXPECT_EQ(body_of(get("/opd/queue/dept-ent", m_reception))["earlier_unfinished"], 0);
}

// The three visits stand for three states: waiting, called and completed. The cases share them, so
// each refusal must leave them as they were for the next case to mean anything.
TEST_F(OpdQueueTest, RefusesActionsTheTokenStateDoesNotAllow) {
    const Json waiting = start_ent_visit();
    const Json called = start_ent_visit();
    const Json done = start_ent_visit();
    ASSERT_EQ(patch(token_path(called, "call")), 200);
    ASSERT_EQ(patch(status_path(done), {{"status", "COMPLETED"}}, m_doctor), 200);
    const std::string pharmacist = token_for("pharmacy@velkor.demo");

    // An empty token sends the request as reception, the default of patch.
    struct Case {
        std::string path;
        Json body;
        std::string token;
        int status;
    };
    // The expected statuses follow the cause: 409 for a state that forbids the action, 400 for a
    // bad body, 403 for the wrong role, 404 for an unknown id.
    const Case cases[] = {
        {token_path(called, "call"), nullptr, "", 409},
        {token_path(waiting, "missed"), nullptr, "", 409},
        {token_path(called, "priority"), {{"isPriority", true}}, "", 409},
        {token_path(waiting, "priority"), {{"isPriority", "yes"}}, "", 400},
        {token_path(waiting, "priority"), Json::object(), "", 400},
        {status_path(called), {{"status", "CANCELLED"}}, "", 409},
        {status_path(done), {{"status", "CANCELLED"}}, "", 409},
        {status_path(done), {{"status", "COMPLETED"}}, m_doctor, 409},
        {status_path(waiting), {{"status", "WAITING"}}, "", 400},
        {status_path(waiting), {{"status", "DONE"}}, "", 400},
        {status_path(waiting), {{"status", "COMPLETED"}}, "", 403},  // reception does not complete
        {token_path(waiting, "call"), nullptr, pharmacist, 403},
        {"/opd/tokens/no-such-token/call", nullptr, "", 404},
        {"/opd/visits/no-such-visit/status", {{"status", "CANCELLED"}}, "", 404},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(patch(c.path, c.body, c.token), c.status) << c.path << " " << c.body.dump();
    }
    // Nothing refused changed the queue.
    const Json rows = queue();
    // The completed visit is gone, which leaves tokens 1 and 2 in number order: the waiting one,
    // then the called one.
    ASSERT_EQ(rows.size(), 2U);
    EXPECT_EQ(rows[0]["token_status"], "WAITING");
    EXPECT_EQ(rows[0]["is_priority"], false);
    EXPECT_EQ(rows[1]["token_status"], "CALLED");
    EXPECT_EQ(get("/opd/queue/no-such-department", m_reception)->status, 404);
}

TEST_F(OpdQueueTest, StreamCarriesEveryChangeOfItsDepartmentOnly) {
    const std::string topic = "opd.queue.dept-ent";
    StreamReader reader(m_server->port(), "/opd/realtime/queue?dept=dept-ent&token=" + m_reception);
    // A change made before the subscription exists could be missed, so this polls for it, at most
    // 500 times 10 ms, or about 5 seconds.
    for (int i = 0; i < 500 && m_server->hub().subscriber_count(kFacility, topic) == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(m_server->hub().subscriber_count(kFacility, topic), 1U);

    // This visit is created first: if it leaked into the ENT stream, the text would hold two
    // creations.
    post("/opd/visits", {{"patientId", m_patient}, {"departmentId", "dept-dermatology"}},
         m_reception);
    const Json row = start_ent_visit();
    ASSERT_EQ(patch(token_path(row, "call")), 200);
    ASSERT_EQ(patch(token_path(row, "missed")), 200);
    ASSERT_EQ(patch(status_path(row), {{"status", "CANCELLED"}}), 200);

    // The cancellation is the last change made, so its event marks the end of what is awaited. A
    // line starting with a colon is a comment in an event stream and carries no event.
    ASSERT_TRUE(reader.wait_for([](const std::string& text, int) {
        return text.find("status_changed") != std::string::npos &&
               text.find(": ping") != std::string::npos;
    })) << reader.text();
    const std::string text = reader.text();
    const auto created = text.find("\"action\":\"created\"");
    const auto updated = text.find("\"action\":\"updated\"");
    // Both positions must be real before they are used: npos + 1 wraps to 0 and would restart the
    // search below from the beginning.
    ASSERT_NE(created, std::string::npos);
    ASSERT_NE(updated, std::string::npos);
    EXPECT_LT(created, updated);
    // One creation only: the dermatology visit went to its own topic.
    EXPECT_EQ(text.find("\"action\":\"created\"", created + 1), std::string::npos);
}

TEST_F(OpdQueueTest, TheClinicWideStreamCarriesEveryDepartment) {
    const std::string topic = "opd.queue.*";
    StreamReader reader(m_server->port(), "/opd/realtime/queue?dept=all&token=" + m_reception);
    // As above, no change is made until the subscription is seen; here it is on the wildcard topic
    // that dept=all leads to.
    for (int i = 0; i < 500 && m_server->hub().subscriber_count(kFacility, topic) == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(m_server->hub().subscriber_count(kFacility, topic), 1U);
    post("/opd/visits", {{"patientId", m_patient}, {"departmentId", "dept-dermatology"}},
         m_reception);
    const Json row = start_ent_visit();
    ASSERT_EQ(patch(status_path(row), {{"status", "CANCELLED"}}), 200);
    ASSERT_TRUE(reader.wait_for([](const std::string& text, int) {
        return text.find("status_changed") != std::string::npos;
    })) << reader.text();
    const std::string text = reader.text();
    const auto first = text.find("\"action\":\"created\"");
    ASSERT_NE(first, std::string::npos);
    // The second creation, searched for just past the first, shows that visits of two departments
    // arrived on one stream.
    EXPECT_NE(text.find("\"action\":\"created\"", first + 1), std::string::npos);
}

TEST_F(OpdQueueTest, StreamNeedsATokenAndADepartmentOfTheFacility) {
    // Refusals are ordinary responses that end, so a plain client is enough here in place of the
    // stream reader.
    EXPECT_EQ(client().Get("/opd/realtime/queue?dept=dept-ent")->status, 401);
    EXPECT_EQ(client().Get("/opd/realtime/queue?token=" + m_reception)->status, 400);
    EXPECT_EQ(client().Get("/opd/realtime/queue?dept=nowhere&token=" + m_reception)->status, 404);
}

}  // namespace
}  // namespace velkor::testing
