// The event-stream hub through its own `echo` topic.
#include <thread>

#include "support/stream_reader.hpp"
#include "support/test_server.hpp"

namespace velkor::testing {
namespace {

// Opens live event streams against a running server and checks delivery, access and the ways a
// stream ends. A StreamReader collects what arrives while the test posts events or changes the
// session behind the token. Connecting happens alongside the test, so each test first waits until
// the hub counts the expected subscribers. Streams are then seen to end on sign-out, deactivation
// and token expiry, and a closed client is dropped from the count.
class EventsTest : public ApiTest {
  protected:
    // Polls up to 1000 times at 10 ms, about ten seconds, and needs the count to match exactly. A
    // false result means the time ran out.
    bool wait_for_subscribers(std::size_t count) {
        for (int i = 0; i < 1000; ++i) {
            if (m_server->hub().subscriber_count(kFacility, "echo") == count) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
};

TEST_F(EventsTest, DeliversInOrderWithHeartbeats) {
    const std::string admin = token_for("admin@velkor.demo");
    StreamReader reader(m_server->port(), "/realtime/echo?token=" + token_for());
    // Posting must wait for this, as an event sent before the reader is subscribed could be
    // missed.
    ASSERT_TRUE(wait_for_subscribers(1));
    for (int i = 1; i <= 5; ++i) {
        const auto res = post("/realtime/echo", {{"message", "m" + std::to_string(i)}}, admin);
        ASSERT_EQ(res->status, 202);
    }
    // Waits for both the last message and a heartbeat, so the text checked below holds all five
    // events.
    ASSERT_TRUE(reader.wait_for([](const std::string& text, int) {
        return text.find("\"m5\"") != std::string::npos && text.find(": ping") != std::string::npos;
    })) << reader.text();
    const std::string text = reader.text();
    std::size_t last = 0;
    for (int i = 1; i <= 5; ++i) {
        const auto at = text.find("data: {\"action\":\"echo\",\"at\"");
        ASSERT_NE(at, std::string::npos);
        const auto position = text.find("\"m" + std::to_string(i) + "\"");
        ASSERT_NE(position, std::string::npos);
        // Each message must start further along the text than the one before it, so m1 to m5 must
        // arrive in the order they were posted.
        EXPECT_GT(position, last) << "event " << i << " out of order";
        last = position;
    }
    EXPECT_EQ(text.find("event:"), std::string::npos);  // unnamed events reach `onmessage`
}

TEST_F(EventsTest, DisconnectedSubscriberIsDropped) {
    StreamReader reader(m_server->port(), "/realtime/echo?token=" + token_for());
    ASSERT_TRUE(wait_for_subscribers(1));
    reader.close();
    // The next write (a heartbeat at the latest) finds the client gone.
    EXPECT_TRUE(wait_for_subscribers(0));
}

TEST_F(EventsTest, StreamNeedsAValidToken) {
    for (const std::string path : {"/realtime/echo", "/realtime/echo?token=bad"}) {
        const auto res = client().Get(path);
        ASSERT_TRUE(res) << path;
        EXPECT_EQ(res->status, 401) << path;
        EXPECT_TRUE(body_of(res).contains("error"));
    }
    // A header token is not accepted in place of the query parameter on streams.
    EXPECT_EQ(get("/realtime/echo", token_for())->status, 401);
    EXPECT_EQ(post("/realtime/echo", {{"message", "x"}}, token_for())->status, 403);
}

TEST_F(EventsTest, StreamsEndWithTheirSession) {
    const Json signed_out = login();
    const Json deactivated = login("nurse@velkor.demo");
    StreamReader out(m_server->port(),
                     "/realtime/echo?token=" + signed_out["token"].get<std::string>());
    StreamReader gone(m_server->port(),
                      "/realtime/echo?token=" + deactivated["token"].get<std::string>());
    // Both streams must be open before either session ends; otherwise a refused connection could
    // pass for a stream that was closed.
    ASSERT_TRUE(wait_for_subscribers(2));

    ASSERT_EQ(
        client()
            .Delete("/auth/sessions", bearer(signed_out["token"]),
                    Json{{"refreshToken", signed_out["refreshToken"]}}.dump(), "application/json")
            ->status,
        200);
    EXPECT_TRUE(out.wait_for_end());

    // Found at the next heartbeat.
    m_server->database().connection().run(
        "UPDATE staff_users SET is_active = 0 WHERE username = 'nurse@velkor.demo'");
    EXPECT_TRUE(gone.wait_for_end());
    EXPECT_TRUE(wait_for_subscribers(0));
}

TEST_F(EventsTest, StreamEndsWhenItsTokenExpires) {
    // The restart comes before the login so that the token gets the two-second life. With
    // heartbeats a minute apart, the stream's own expiry is what ends it.
    restart([](Options& o) {
        o.access_ttl_seconds = 2;
        o.sse_heartbeat_ms = 60'000;  // no heartbeat gets to check first
    });
    StreamReader reader(m_server->port(), "/realtime/echo?token=" + token_for());
    ASSERT_TRUE(wait_for_subscribers(1));
    EXPECT_TRUE(reader.wait_for_end());
}

TEST_F(EventsTest, StopEndsOpenStreams) {
    StreamReader reader(m_server->port(), "/realtime/echo?token=" + token_for());
    ASSERT_TRUE(wait_for_subscribers(1));
    // The stream is still open here. The test passes by getting past this call, which would hang
    // if stopping waited for the client to leave.
    m_server->stop();
    reader.close();
    SUCCEED();
}

}  // namespace
}  // namespace velkor::testing
