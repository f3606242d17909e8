// The server under load and hostile clients, on loopback, each case bounded in time and count:
// writers never fail for a held lock, a busy keep-alive connection does not keep a worker,
// event streams are bounded in bytes and closed ones stop counting at once.
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <future>
#include <thread>
#include <vector>

#include "support/raw_socket.hpp"
#include "support/stream_reader.hpp"
#include "support/test_server.hpp"

namespace velkor::testing {
namespace {

using namespace std::chrono_literals;

// A socket reset by its client (RST instead of FIN), as when a browser tab is killed.
void reset(int fd) {
    const linger abort{1, 0};
    setsockopt(fd, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
    ::close(fd);
}

// An event stream opened on a raw socket; its first answer bytes.
struct RawStream {
    int fd = -1;
    std::string head;
};

RawStream open_stream(int port, const std::string& token, int receive_buffer = 0) {
    RawStream stream;
    stream.fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (receive_buffer > 0) {
        setsockopt(stream.fd, SOL_SOCKET, SO_RCVBUF, &receive_buffer, sizeof receive_buffer);
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(stream.fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        return stream;
    }
    const std::string request =
        "GET /realtime/echo?token=" + token + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    (void)::send(stream.fd, request.data(), request.size(), MSG_NOSIGNAL);
    timeval wait{5, 0};
    setsockopt(stream.fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    char chunk[512];
    const ssize_t n = ::recv(stream.fd, chunk, sizeof chunk, 0);
    if (n > 0) stream.head.assign(chunk, static_cast<std::size_t>(n));
    return stream;
}

// The accept queue limit of the IPv4 TCP socket listening on `port` (what `ss -lt` shows as
// Send-Q), read through the kernel's socket diagnostics; -1 when it cannot be read.
int listen_backlog(int port) {
    const int fd = ::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
    if (fd < 0) return -1;
    struct {
        nlmsghdr header;
        inet_diag_req_v2 request;
    } query{};
    query.header.nlmsg_len = sizeof query;
    query.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
    query.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    query.request.sdiag_family = AF_INET;
    query.request.sdiag_protocol = IPPROTO_TCP;
    query.request.idiag_states = 1U << TCP_LISTEN;
    int backlog = -1;
    if (::send(fd, &query, sizeof query, 0) == static_cast<ssize_t>(sizeof query)) {
        alignas(nlmsghdr) char buffer[16384];
        bool done = false;
        while (!done) {
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            auto size = static_cast<unsigned>(n);
            for (auto* message = reinterpret_cast<nlmsghdr*>(buffer); NLMSG_OK(message, size);
                 message = NLMSG_NEXT(message, size)) {
                if (message->nlmsg_type == NLMSG_DONE || message->nlmsg_type == NLMSG_ERROR) {
                    done = true;
                    break;
                }
                const auto* socket = static_cast<const inet_diag_msg*>(NLMSG_DATA(message));
                if (ntohs(socket->id.idiag_sport) == port) {
                    backlog = static_cast<int>(socket->idiag_wqueue);
                }
            }
        }
    }
    ::close(fd);
    return backlog;
}

bool opened(const RawStream& stream) { return stream.head.rfind("HTTP/1.1 200", 0) == 0; }

// Waits (up to `limit`) until `done` holds.
bool eventually(const std::function<bool()>& done, std::chrono::milliseconds limit = 3s) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
        if (done()) return true;
        std::this_thread::sleep_for(10ms);
    }
    return done();
}

class ServerLoadTest : public ApiTest {
  protected:
    // Heartbeats far apart, as in production: nothing here may wait for one.
    void adjust(Options& options) override { options.sse_heartbeat_ms = 30'000; }

    std::size_t echo_subscribers() { return m_server->hub().subscriber_count(kFacility, "echo"); }
};

TEST_F(ServerLoadTest, TheListeningBacklogIsTheSystemMaximum) {
    int most = 0;
    if (FILE* file = std::fopen("/proc/sys/net/core/somaxconn", "r")) {
        EXPECT_EQ(std::fscanf(file, "%d", &most), 1);
        std::fclose(file);
    }
    ASSERT_GT(most, 5);
    EXPECT_EQ(listen_backlog(m_server->port()), most);
}

TEST_F(ServerLoadTest, AWriteWaitsForALockHeldLongerThanTheOldBusyWait) {
    const std::string token = token_for();
    db::Connection other(m_server->database().file());
    other.exec("BEGIN IMMEDIATE");  // another writer holds the database for 5.5 s
    auto write = std::async(std::launch::async, [&] {
        auto http = client();
        http.set_read_timeout(30, 0);
        return http.Post("/registration/patients", bearer(token),
                         R"({"first_name":"Held","last_name":"Lock","gender":"Male"})",
                         "application/json");
    });
    std::this_thread::sleep_for(5500ms);
    other.exec("COMMIT");
    const auto res = write.get();
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 201) << res->body;
}

TEST_F(ServerLoadTest, SixtyFourParallelWritersAllSucceed) {
    const std::string token = token_for();
    std::vector<std::future<std::vector<int>>> writers;
    for (int w = 0; w < 64; ++w) {
        writers.push_back(std::async(std::launch::async, [&, w] {
            auto http = client();
            http.set_read_timeout(60, 0);
            std::vector<int> statuses;
            for (int i = 0; i < 3; ++i) {
                const Json body{{"first_name", "Writer" + std::to_string(w)},
                                {"last_name", "N" + std::to_string(i)},
                                {"gender", "Other"}};
                const auto res = http.Post("/registration/patients", bearer(token), body.dump(),
                                           "application/json");
                statuses.push_back(res ? res->status : 0);
            }
            return statuses;
        }));
    }
    int created = 0;
    for (auto& writer : writers) {
        for (const int status : writer.get()) {
            EXPECT_EQ(status, 201);
            created += status == 201;
        }
    }
    EXPECT_EQ(created, 192);
    EXPECT_EQ(m_server->database()
                  .connection()
                  .query_one("SELECT COUNT(*) AS n FROM patients WHERE first_name LIKE 'Writer%'")
                  ->at("n")
                  .get<int>(),
              192);
}

TEST_F(ServerLoadTest, BusyKeepAliveConnectionsDoNotKeepTheWorkers) {
    restart([](Options& o) {
        o.sse_heartbeat_ms = 30'000;
        o.worker_threads = 2;
    });
    // Two connections each send 2,000 light reads at once (pipelined), enough to keep both
    // workers busy for a while; a third client's same read is answered while they are served.
    constexpr int kPipelined = 2000;
    const std::string token = token_for();
    const std::string read =
        "GET /api/v1/departments HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " + token +
        "\r\n\r\n";
    std::string burst;
    for (int i = 0; i < kPipelined; ++i) burst += read;
    std::atomic<int> answered_in_flood = 0;
    std::vector<std::unique_ptr<RawSocket>> floods;
    std::vector<std::thread> readers;
    for (int i = 0; i < 2; ++i) {
        floods.push_back(std::make_unique<RawSocket>(m_server->port()));
        readers.emplace_back([&, socket = floods.back().get()] {
            std::string seen;
            int answers = 0;
            const auto until = std::chrono::steady_clock::now() + 20s;
            while (answers < kPipelined && std::chrono::steady_clock::now() < until) {
                seen += socket->read_some(1s);
                for (auto at = seen.find("HTTP/1.1 200"); at != std::string::npos;
                     at = seen.find("HTTP/1.1 200")) {
                    ++answers;
                    ++answered_in_flood;
                    seen.erase(0, at + 12);
                }
            }
        });
    }
    for (auto& flood : floods) ASSERT_TRUE(flood->send(burst));
    ASSERT_TRUE(eventually([&] { return answered_in_flood > 0; }));
    auto third = client();
    third.set_read_timeout(20, 0);
    const auto res = third.Get("/api/v1/departments", bearer(token));
    const int served_before = answered_in_flood;
    for (auto& reader : readers) reader.join();
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(answered_in_flood, 2 * kPipelined);
    // Answered while the flood was being served, not after it.
    EXPECT_LT(served_before, kPipelined);  // before a whole connection's burst was through
}

TEST_F(ServerLoadTest, ASubscriberThatNeverReadsIsDroppedOnceItsBacklogPassesTheBound) {
    const std::string admin = token_for("admin@velkor.demo");
    RawStream stuck = open_stream(m_server->port(), token_for(), 4096);
    ASSERT_TRUE(opened(stuck)) << stuck.head;
    StreamReader reading(m_server->port(),
                         "/realtime/echo?token=" + token_for("nurse@velkor.demo"));
    ASSERT_TRUE(reading.wait_for([](const std::string& t, int) { return !t.empty(); }));
    ASSERT_EQ(echo_subscribers(), 2u);

    // 20 messages of 600 kB: 12 MB, past the 8 MB bound, far below the 1,000 messages counted.
    const std::string large(600 * 1024, 'x');
    for (int i = 0; i < 20; ++i) {
        const auto res = post("/realtime/echo", {{"message", large}}, admin);
        ASSERT_TRUE(res);
        ASSERT_EQ(res->status, 202);
    }
    EXPECT_TRUE(eventually([&] { return echo_subscribers() == 1; }));
    // The reading subscriber got every message.
    EXPECT_TRUE(reading.wait_for([](const std::string& t, int) {
        std::size_t frames = 0;
        for (auto at = t.find("data: "); at != std::string::npos; at = t.find("data: ", at + 1)) {
            ++frames;
        }
        return frames == 20;
    }));
    reset(stuck.fd);
}

TEST_F(ServerLoadTest, ResetStreamsStopCountingAtOnce) {
    restart([](Options& o) {
        o.sse_heartbeat_ms = 30'000;
        o.max_streams = 4;
    });
    const std::string session = token_for();
    std::vector<RawStream> streams;
    for (int i = 0; i < 4; ++i) {
        streams.push_back(open_stream(m_server->port(), session));
        ASSERT_TRUE(opened(streams.back())) << streams.back().head;
    }
    EXPECT_EQ(echo_subscribers(), 4u);
    for (const auto& stream : streams) reset(stream.fd);
    EXPECT_TRUE(eventually([&] { return echo_subscribers() == 0; }));

    // The server's and the session's caps count open streams only: the same session opens four
    // again, and another user is not refused as if the server were full.
    streams.clear();
    for (int i = 0; i < 3; ++i) {
        streams.push_back(open_stream(m_server->port(), session));
        EXPECT_TRUE(opened(streams.back())) << streams.back().head;
    }
    RawStream other = open_stream(m_server->port(), token_for("nurse@velkor.demo"));
    EXPECT_TRUE(opened(other)) << other.head;
    // A stream closed the polite way (FIN) is noticed as soon.
    ::close(other.fd);
    EXPECT_TRUE(eventually([&] { return echo_subscribers() == 3; }));
    for (const auto& stream : streams) reset(stream.fd);
}

TEST_F(ServerLoadTest, TheLargestListsAnswerAPageWhenAskedAndEverythingOtherwise) {
    const std::vector<std::pair<std::string, std::string>> lists{
        {"/zirirave/inventory", token_for("pharmacy@velkor.demo")},
        {"/zodoza/orders/pending-accession", token_for("lab@velkor.demo")}};
    for (const auto& [path, token] : lists) {
        SCOPED_TRACE(path);
        const Json all = body_of(get(path, token))["data"];
        ASSERT_GE(all.size(), 3u);
        EXPECT_EQ(body_of(get(path + "?limit=2", token))["data"],
                  Json(std::vector<Json>(all.begin(), all.begin() + 2)));
        EXPECT_EQ(body_of(get(path + "?offset=1&limit=2", token))["data"],
                  Json(std::vector<Json>(all.begin() + 1, all.begin() + 3)));
        EXPECT_EQ(body_of(get(path + "?offset=1", token))["data"],
                  Json(std::vector<Json>(all.begin() + 1, all.end())));
        EXPECT_EQ(get(path + "?limit=two", token)->status, 400);
    }
}

}  // namespace
}  // namespace velkor::testing
