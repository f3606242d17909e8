#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "net/request_framing.hpp"
#include "net/worker_pool.hpp"

namespace velkor::net {

struct ServerLimits {
    FramingLimits framing;
    std::size_t api_workers = 16;
    std::size_t stream_workers = 64;
    std::size_t max_connections = 256;
    std::chrono::milliseconds request_timeout{10'000};  // first byte to last byte of a request
    std::chrono::milliseconds keep_alive_timeout{5'000};
    std::chrono::milliseconds write_timeout{5'000};
    // API requests whose path took more processor time than this on average wait behind the rest
    // (a list of a few hundred rows; `/health` and single records take a small fraction of it).
    // Processor time, not time on the clock: a busy machine slows every request alike.
    std::chrono::microseconds heavy_request{500};
};

// The recent cost of each request path (method and path, no query), so that quick requests are
// never queued behind slow ones. Bounded: forgotten when too many paths were seen.
class RequestCosts final {
  public:
    explicit RequestCosts(std::chrono::microseconds heavy) : m_heavy(heavy) {}
    Lane lane_of(const std::string& key);
    void record(const std::string& key, std::chrono::microseconds took);

  private:
    static constexpr std::size_t kMaxPaths = 4096;
    std::chrono::microseconds m_heavy;
    std::mutex m_mutex;
    std::unordered_map<std::string, double> m_average_us;
};

// True for requests answered with a long-lived event stream.
using StreamMatcher = std::function<bool(const std::string& method, const std::string& path)>;
// Extra header lines ("Name: value\r\n") for refusals written before routing (CORS).
using RefusalHeaders = std::function<std::string(const std::string& origin)>;

// cpp-httplib's routing and responses behind a reader of its own. One thread reads every
// connection without blocking and hands a request to a worker only once all of it has arrived,
// so a slow or endless sender holds a buffer, never a worker; a request must arrive within
// `request_timeout` and within the size limits (chunked bodies included). A worker is held for
// one request: idle and busy keep-alive connections wait in the reader, and quick requests go
// ahead of slow ones. API calls and event streams have separate workers, so streams cannot
// starve API calls; a stream whose client hung up is noticed at once. The listening socket's
// backlog is the system's maximum, so a burst of new connections is never reset.
class GuardedServer final : public httplib::Server {
  public:
    explicit GuardedServer(ServerLimits limits);
    ~GuardedServer() override;

    void set_stream_matcher(StreamMatcher is_stream) { m_is_stream = std::move(is_stream); }
    void set_refusal_headers(RefusalHeaders headers) { m_refusal_headers = std::move(headers); }

    // Starts the reader and the workers and widens the listening backlog (call after binding,
    // before listening).
    void start_workers();
    // Ends the reader and joins the workers (call after stop()).
    void stop_workers();

  private:
    struct Connection;
    using ConnectionPtr = std::unique_ptr<Connection>;

    bool process_and_close_socket(socket_t sock) override;
    void loop();
    void adopt(ConnectionPtr connection);
    void on_readable(Connection& connection);
    // Acts on a connection's buffer; false when the connection has left the reader.
    bool advance(Connection& connection);
    void refuse(Connection& connection, int status, const std::string& message,
                const std::string& origin);
    void dispatch(Connection& connection, const FrameResult& frame);
    void serve(ConnectionPtr connection, std::size_t request_end, bool stream);
    // The end and lane of a whole API request that follows at once on a served connection.
    std::optional<std::pair<std::size_t, Lane>> next_api_request(Connection& connection);
    void resume(ConnectionPtr connection);
    void close_connection(int fd);
    void wake() const;

    ServerLimits m_limits;
    StreamMatcher m_is_stream;
    RefusalHeaders m_refusal_headers;
    std::unique_ptr<WorkerPool> m_api;
    std::unique_ptr<WorkerPool> m_streams;
    RequestCosts m_costs;
    std::atomic<int> m_listen_fd = -1;
    int m_epoll = -1;
    int m_wake_fd = -1;
    std::thread m_loop;
    std::atomic<bool> m_stopping = false;
    std::atomic<std::size_t> m_open = 0;

    std::mutex m_handover_mutex;
    std::vector<ConnectionPtr> m_handover;  // new and returning connections for the reader

    std::unordered_map<int, ConnectionPtr> m_reading;  // the reader thread's own
};

}  // namespace velkor::net
