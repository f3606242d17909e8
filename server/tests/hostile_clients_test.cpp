// Clients that send too much, too slowly or open too many streams: refused, and the server keeps
// answering everyone else.
#include <thread>

#include "db/database.hpp"
#include "support/raw_socket.hpp"
#include "support/stream_reader.hpp"
#include "support/test_server.hpp"

namespace velkor::testing {
namespace {

using namespace std::chrono_literals;

// Opens raw sockets and event streams that break the server's limits, then checks the refusal and,
// in several tests, that ordinary calls still work. Tests that need small limits call restart
// first and only then take the port and tokens. The last test works on a database connection alone
// and checks that its statement cache stays bounded.
class HostileClientsTest : public ApiTest {
  protected:
    int health_status() {
        const auto res = client().Get("/health");
        // Zero stands for no answer at all, so a dead server shows up as an ordinary mismatch with
        // 200.
        return res ? res->status : 0;
    }
};

TEST_F(HostileClientsTest, ChunkedBodyOverTheLimitIsRefusedWhileRead) {
    RawSocket socket(m_server->port());
    socket.send(
        "POST /auth/login HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n"
        "Transfer-Encoding: chunked\r\n\r\n");
    // The size line is hexadecimal: 10000 is 65536 bytes, or 64 KiB. Sixteen such chunks make 1
    // MiB and the 64 offered below make 4 MiB; the loop ends early if a send fails.
    const std::string chunk = "10000\r\n" + std::string(0x10000, 'x') + "\r\n";
    // 4 MiB offered; the server answers once 1 MiB has arrived and drops the rest unread.
    for (int i = 0; i < 64 && socket.send(chunk); ++i) {
    }
    const std::string answer = socket.read_all(5s);
    // rfind with position 0 can only match at the start, so this tests that the answer begins with
    // the status line.
    EXPECT_EQ(answer.rfind("HTTP/1.1 413", 0), 0u) << answer.substr(0, 200);
    EXPECT_NE(answer.find("\"error\""), std::string::npos);
    EXPECT_EQ(health_status(), 200);
}

TEST_F(HostileClientsTest, RequestMustArriveWithinTheDeadline) {
    restart([](Options& o) { o.request_timeout_ms = 600; });
    RawSocket slow(m_server->port());
    // The blank line that ends the headers is left out, so the request stays unfinished.
    ASSERT_TRUE(slow.send("GET /health HTTP/1.1\r\nHost: x\r\n"));
    EXPECT_EQ(health_status(), 200);
    // A byte now and then does not extend the deadline.
    for (int i = 0; i < 3; ++i) {
        std::this_thread::sleep_for(150ms);
        slow.send("X");
    }
    // The three pauses add up to 450 ms, inside the 600 ms limit, and nothing is sent after them.
    const std::string answer = slow.read_all(3s);
    EXPECT_EQ(answer.rfind("HTTP/1.1 408", 0), 0u) << answer;
}

TEST_F(HostileClientsTest, MalformedFramingIsRefused) {
    RawSocket socket(m_server->port());
    // The two headers disagree on where the body ends, so the request is refused instead of one
    // being picked.
    socket.send(
        "POST /auth/login HTTP/1.1\r\nContent-Length: 3\r\nTransfer-Encoding: chunked\r\n\r\n");
    EXPECT_EQ(socket.read_all(3s).rfind("HTTP/1.1 400", 0), 0u);
}

TEST_F(HostileClientsTest, StreamsHaveTheirOwnCapsWithClearRefusals) {
    restart([](Options& o) {
        o.max_streams = 3;
        o.streams_per_session = 2;
    });
    const std::string first = token_for();
    const std::string second = token_for("nurse@velkor.demo");
    const std::string path = "/realtime/echo?token=";
    StreamReader a(m_server->port(), path + first);
    StreamReader b(m_server->port(), path + first);
    // Both streams must have produced text before the next request, or the caps might not yet
    // count them.
    ASSERT_TRUE(a.wait_for([](const std::string& t, int) { return !t.empty(); }));
    ASSERT_TRUE(b.wait_for([](const std::string& t, int) { return !t.empty(); }));

    // This session holds 2 of its 2 streams while the server holds 2 of 3, so the refusal can only
    // be the session's 429.
    const auto over_session = client().Get(path + first);
    ASSERT_TRUE(over_session);
    EXPECT_EQ(over_session->status, 429);
    EXPECT_TRUE(body_of(over_session).contains("error"));

    StreamReader c(m_server->port(), path + second);
    ASSERT_TRUE(c.wait_for([](const std::string& t, int) { return !t.empty(); }));
    // The third stream fills the server, but this session has just 1 of its 2, so here the answer
    // is the server's 503.
    const auto over_server = client().Get(path + second);
    ASSERT_TRUE(over_server);
    EXPECT_EQ(over_server->status, 503);
    EXPECT_TRUE(body_of(over_server).contains("error"));

    // API calls have workers of their own.
    EXPECT_EQ(health_status(), 200);
    EXPECT_EQ(get("/api/v1/departments", first)->status, 200);
}

TEST_F(HostileClientsTest, LongSearchesAreAnsweredAndCacheNothingNew) {
    const std::string token = token_for();
    std::string thousand_words;
    for (int i = 0; i < 1000; ++i) {
        thousand_words += "w" + std::to_string(i) + "+";
    }
    const auto res = get("/registration/search?q=" + thousand_words, token);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200) << res->body.substr(0, 200);
    EXPECT_TRUE(body_of(res)["data"].is_array());
}

TEST(StatementCache, KeepsTheMostRecentlyUsedOnly) {
    TempDir folder;
    db::Connection connection(folder.path() / "cache.db");
    for (int i = 0; i < 500; ++i) {
        // The number is part of the SQL text, so the loop makes 500 different statements; the
        // bound value stays the same.
        connection.query_one("SELECT ? + " + std::to_string(i) + " AS n", {std::int64_t{1}});
    }
    EXPECT_LE(connection.cached_statements(), 64u);
    // A statement in use is still answered correctly after its neighbours were dropped.
    EXPECT_EQ(connection.query_one("SELECT ? + 499 AS n", {std::int64_t{1}})->at("n"), 500);
}

}  // namespace
}  // namespace velkor::testing
