// Bounded reliability runs on loopback: hostile slow clients and open streams beside API calls,
// and a registration loop killed with SIGKILL.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <set>
#include <thread>

#include "db/database.hpp"
#include "support/raw_socket.hpp"
#include "support/stream_reader.hpp"
#include "support/test_server.hpp"

namespace velkor::testing {
namespace {

using namespace std::chrono_literals;

// Puts the server under two kinds of stress and checks what it still guarantees. The first test
// runs it inside the test process and holds slow connections and open streams while it polls the
// health path. The second starts the real executable through ServerProcess, registers patients
// from a writer thread, kills the process and repeats this on the same data folder. At the end it
// opens the database file directly and looks up each id the server had confirmed.
class ReliabilityTest : public ApiTest {
  protected:
    void adjust(Options& o) override {
        // Two workers against ten streams and ten slow connections: if each of those held a
        // worker, none would be left for the health path. The stream limits of 12 leave room for
        // the ten streams, which share one token and so count against the same session and user.
        o.worker_threads = 2;
        o.max_streams = 12;
        o.streams_per_session = 12;
        o.streams_per_user = 12;
    }
};

TEST_F(ReliabilityTest, HealthAnswersBesideTricklingClientsAndOpenStreams) {
    std::vector<std::unique_ptr<RawSocket>> tricklers;
    for (int i = 0; i < 10; ++i) {
        tricklers.push_back(std::make_unique<RawSocket>(m_server->port()));
    }
    std::atomic<bool> done = false;
    std::thread trickle([&] {
        const std::string request = "GET /health HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Pad: ";
        // Each connection gets one byte per round. The text has no blank line, and wrapping from
        // its last byte to its first does not create one, so the request headers never end.
        for (std::size_t at = 0; !done; at = (at + 1) % request.size()) {
            for (auto& socket : tricklers) {
                socket->send(request.substr(at, 1));
            }
            std::this_thread::sleep_for(200ms);
        }
    });
    const std::string token = token_for();
    std::vector<std::unique_ptr<StreamReader>> streams;
    for (int i = 0; i < 10; ++i) {
        streams.push_back(
            std::make_unique<StreamReader>(m_server->port(), "/realtime/echo?token=" + token));
    }
    // Waits until each stream has delivered something, so that all ten are really open before the
    // health calls begin.
    for (auto& stream : streams) {
        ASSERT_TRUE(stream->wait_for([](const std::string& text, int) { return !text.empty(); }));
    }

    httplib::Client c("127.0.0.1", m_server->port());
    // The two-second limits turn a stalled server into a failed attempt instead of a hanging test.
    c.set_connection_timeout(2, 0);
    c.set_read_timeout(2, 0);
    for (int i = 0; i < 15; ++i) {
        const auto res = c.Get("/health");
        ASSERT_TRUE(res) << "no answer within 2 s, attempt " << i;
        EXPECT_EQ(res->status, 200);
        std::this_thread::sleep_for(150ms);
    }
    // Has to come before the join, because the thread's loop ends only when it sees this flag.
    done = true;
    trickle.join();
}

// The real executable, started and killed as a process.
class ServerProcess final {
  public:
    // Runs the server on port 0, which lets the system pick a free port, and learns the number
    // from the server's output through a pipe. If the output ends without that line, port() stays
    // 0, which the caller must check.
    explicit ServerProcess(const std::filesystem::path& data) {
        int out[2];
        if (pipe(out) != 0) {
            throw std::runtime_error("pipe failed");
        }
        m_pid = fork();
        if (m_pid == 0) {
            dup2(out[1], STDOUT_FILENO);
            close(out[0]);
            close(out[1]);
            execl(VELKOR_DEVSERVER_EXE, VELKOR_DEVSERVER_EXE, "--port", "0", "--data", data.c_str(),
                  "--demo", "--demo-password", kDemoPassword, static_cast<char*>(nullptr));
            // Reached only when execl fails. _exit leaves the child without running the exit
            // handlers or flushing the buffers it copied from the test process.
            _exit(127);
        }
        // The parent must drop its write end; otherwise fgets would never see the end of the
        // output if the child died before reporting a port.
        close(out[1]);
        FILE* lines = fdopen(out[0], "r");
        char line[256] = {};
        while (std::fgets(line, sizeof line, lines)) {
            const std::string text = line;
            const auto at = text.rfind(':');
            if (text.find("listening on") != std::string::npos && at != std::string::npos) {
                m_port = std::stoi(text.substr(at + 1));
                break;
            }
        }
        m_out = lines;  // kept open: the server writes to it until killed
    }
    ~ServerProcess() {
        // Kills before closing the pipe, so the server never writes to a pipe without a reader.
        kill_now();
        std::fclose(m_out);
    }
    void kill_now() {
        // Makes a second call do nothing, as when the destructor follows an explicit kill. It also
        // keeps a failed fork's -1 away from kill(), where -1 addresses every process the caller
        // may signal.
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            // Reaps the child and returns once it is gone, so the next cycle does not open the
            // data folder beside a dying server.
            waitpid(m_pid, nullptr, 0);
            m_pid = -1;
        }
    }
    int port() const { return m_port; }

  private:
    pid_t m_pid = -1;
    int m_port = 0;
    FILE* m_out = nullptr;
};

TEST(KillNine, EveryAcknowledgedRegistrationSurvives) {
    TempDir data;
    std::set<std::string> acknowledged;
    std::string token;
    for (int cycle = 0; cycle < 4; ++cycle) {
        ServerProcess server(data.path());
        ASSERT_GT(server.port(), 0) << "cycle " << cycle;
        httplib::Client c("127.0.0.1", server.port());
        c.set_read_timeout(5, 0);
        // Signs in during the first cycle only; the later ones send the same token, so the session
        // has to survive the kills too.
        if (token.empty()) {
            const auto res = c.Post("/auth/login",
                                    Json{{"username", "reception@velkor.demo"},
                                         {"password", kDemoPassword},
                                         {"facilityId", kFacility}}
                                        .dump(),
                                    "application/json");
            ASSERT_TRUE(res && res->status == 200);
            token = body_of(res)["token"];
        }
        std::atomic<bool> stop = false;
        std::thread writer([&] {
            for (int i = 0; !stop; ++i) {
                const Json patient{{"first_name", "Cycle" + std::to_string(cycle)},
                                   {"last_name", "N" + std::to_string(i)},
                                   {"gender", "Other"}};
                const auto res = c.Post("/registration/patients", bearer(token), patient.dump(),
                                        "application/json");
                if (!res) {
                    return;  // killed mid-request: not acknowledged
                }
                if (res->status == 201) {
                    // Recorded only after a 201 has been read. Just the writer touches the set
                    // while it runs; the main thread reads it after the joins.
                    acknowledged.insert(body_of(res)["data"]["id"].get<std::string>());
                }
            }
        });
        // Waits 400, 550, 700 and 850 ms, so the kill lands at a different point in each cycle.
        std::this_thread::sleep_for(std::chrono::milliseconds(400 + 150 * cycle));
        // Kill first, then raise the flag: the other way round the writer could finish its request
        // and stop before the server dies.
        server.kill_now();
        stop = true;
        writer.join();
    }
    // Without a fair number of confirmed ids, the comparison at the end would pass while proving
    // little.
    ASSERT_GT(acknowledged.size(), 10u);

    db::Connection connection(data.path() / "velkor.db");
    EXPECT_EQ(connection.query_one("PRAGMA integrity_check")->at("integrity_check"), "ok");
    std::size_t present = 0;
    for (const auto& id : acknowledged) {
        present +=
            connection.query_one("SELECT 1 AS found FROM patients WHERE id = ?", {id}).has_value();
    }
    EXPECT_EQ(present, acknowledged.size());
}

}  // namespace
}  // namespace velkor::testing
