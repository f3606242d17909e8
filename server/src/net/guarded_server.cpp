/*
 * Serves HTTP requests with one epoll thread that reads and worker threads that answer. An
 * accepted socket enters through the hand-over list, the loop adopts it and frames its buffer, and
 * a complete request moves the whole connection out of m_reading to a worker. The worker answers,
 * then closes the connection or puts it back on the hand-over list. A connection has one owner at
 * a time, so its fields need no lock; the hand-over list and the cost table have their own.
 * start_workers must come before the first accept, because new sockets are announced through
 * m_wake_fd.
 */
#include "net/guarded_server.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace velkor::net {

namespace {

// The library compresses with Brotli at its highest quality, which costs seconds on a large
// answer (7.7 s for a 1.4 MB stock list, against 0.25 s to build it); gzip costs milliseconds
// and every browser accepts it. So a client's "br" is struck from its Accept-Encoding.
void drop_brotli(httplib::Request& req) {
    const auto found = req.headers.find("Accept-Encoding");
    if (found == req.headers.end()) return;
    std::string kept;
    std::size_t start = 0;
    const std::string& value = found->second;
    // Goes through the comma-separated entries; the last one ends at the string's end, which puts
    // start past the size and stops the loop. For "br;q=1.0, gzip" the first name is "br" and is
    // left out, the second entry is kept without its leading space, and the header becomes "gzip".
    while (start <= value.size()) {
        std::size_t end = value.find(',', start);
        if (end == std::string::npos) end = value.size();
        std::string token = value.substr(start, end - start);
        const auto first = token.find_first_not_of(" \t");
        // The name ends before a space or a parameter such as ";q=0.5", so "br" is matched with or
        // without a weight. A blank entry has no first character and gets an empty name, which
        // drops it.
        const auto name_end = token.find_first_of(" \t;", first == std::string::npos ? 0 : first);
        const std::string name =
            first == std::string::npos ? "" : token.substr(first, name_end - first);
        if (!name.empty() && name != "br") {
            if (!kept.empty()) kept += ", ";
            kept += token.substr(first);
        }
        start = end + 1;
    }
    // A header that named only "br" stays in place with an empty value.
    found->second = kept;
}

using Clock = std::chrono::steady_clock;

// After a refusal the rest of the request is read and dropped for a while, so that the client
// gets to read the answer instead of a reset connection.
constexpr std::chrono::milliseconds kLingerTime{2000};
// Bounds a refused client that keeps sending quickly; kLingerTime bounds one that sends slowly.
constexpr std::size_t kMaxLingerBytes = 16 * 1024 * 1024;
// Requests of one connection served in a row by one worker before it queues again.
constexpr std::size_t kMaxServedInARow = 32;

// Runs a task at once on the calling thread: the accept loop only hands sockets to the reader.
class InlineQueue final : public httplib::TaskQueue {
  public:
    // The job runs on the accept thread, so whatever process_and_close_socket does delays the next
    // accept and must not block.
    void enqueue(std::function<void()> fn) override { fn(); }
    void shutdown() override {}
};

const char* reason_phrase(int status) {
    switch (status) {
        case 400:
            return "Bad Request";
        case 408:
            return "Request Timeout";
        case 413:
            return "Payload Too Large";
        case 431:
            return "Request Header Fields Too Large";
        default:
            return "Service Unavailable";
    }
}

// Gives the address of this end when local is true, otherwise the client's. If the lookup fails or
// the family is neither IPv4 nor IPv6, the text is empty and the port is -1.
std::string peer_text(int fd, bool local, int& port) {
    sockaddr_storage address{};
    socklen_t size = sizeof address;
    const int rc = local ? getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size)
                         : getpeername(fd, reinterpret_cast<sockaddr*>(&address), &size);
    char text[INET6_ADDRSTRLEN] = {};
    port = -1;
    if (rc != 0) {
        return {};
    }
    if (address.ss_family == AF_INET) {
        const auto* v4 = reinterpret_cast<const sockaddr_in*>(&address);
        inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text);
        port = ntohs(v4->sin_port);
    } else if (address.ss_family == AF_INET6) {
        const auto* v6 = reinterpret_cast<const sockaddr_in6*>(&address);
        inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof text);
        port = ntohs(v6->sin6_port);
    }
    return text;
}

// One complete request, read from memory, with the answer written to the socket. For an event
// stream, a client that hung up (closed or reset) makes the socket unwritable at once: browsers
// never half-close a stream they still read.
class BufferedStream final : public httplib::Stream {
  public:
    // Takes exactly one request, so the library meets the end of input where the request ends and
    // cannot read into the next one. The descriptor is borrowed: the stream never closes it.
    BufferedStream(int fd, std::string request, std::chrono::milliseconds write_timeout,
                   bool watch_hangup)
        : m_fd(fd),
          m_in(std::move(request)),
          m_write_timeout(write_timeout),
          m_watch_hangup(watch_hangup) {}

    [[nodiscard]] bool is_readable() const override { return m_pos < m_in.size(); }
    [[nodiscard]] bool is_writable() const override {
        // The hang-up check applies to streams only. An ordinary client may close its sending side
        // after the request and still wait for the answer, so for it only writability counts.
        return !(m_watch_hangup && hung_up()) && wait_writable();
    }

    // Gives 0 once the request is used up, which readers take as the end of the stream.
    ssize_t read(char* ptr, size_t size) override {
        const std::size_t count = std::min(size, m_in.size() - m_pos);
        std::copy_n(m_in.data() + m_pos, count, ptr);
        m_pos += count;
        return static_cast<ssize_t>(count);
    }

    ssize_t write(const char* ptr, size_t size) override {
        std::size_t done = 0;
        while (done < size) {
            // The socket does not block, so send may take only part of the data; done marks where
            // to go on. MSG_NOSIGNAL turns a closed peer into an error return instead of SIGPIPE.
            const ssize_t n = ::send(m_fd, ptr + done, size - done, MSG_NOSIGNAL);
            if (n > 0) {
                done += static_cast<std::size_t>(n);
            } else if (n < 0 && errno == EINTR) {
                continue;
            } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                // The timeout covers each wait, not the whole answer: a slow client that keeps
                // taking bytes is served to the end.
                if (!wait_writable()) {
                    return -1;  // the client stopped reading
                }
            } else {
                return -1;
            }
        }
        return static_cast<ssize_t>(size);
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        ip = peer_text(m_fd, false, port);
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        ip = peer_text(m_fd, true, port);
    }
    [[nodiscard]] socket_t socket() const override { return m_fd; }

  private:
    [[nodiscard]] bool hung_up() const {
        // POLLRDHUP has to be asked for, while the error and hang-up bits are reported anyway. The
        // zero timeout makes this a look at the current state, not a wait.
        pollfd entry{m_fd, POLLRDHUP, 0};
        return ::poll(&entry, 1, 0) > 0 &&
               (entry.revents & (POLLRDHUP | POLLERR | POLLHUP | POLLNVAL)) != 0;
    }
    [[nodiscard]] bool wait_writable() const {
        pollfd entry{m_fd, POLLOUT, 0};
        int rc;
        do {
            // A signal restarts the wait with the full timeout. A result of 0 means that time ran
            // out and counts as not writable.
            rc = ::poll(&entry, 1, static_cast<int>(m_write_timeout.count()));
        } while (rc < 0 && errno == EINTR);
        return rc > 0 && (entry.revents & (POLLERR | POLLHUP | POLLNVAL)) == 0;
    }

    int m_fd;
    std::string m_in;
    std::size_t m_pos = 0;
    std::chrono::milliseconds m_write_timeout;
    bool m_watch_hangup;
};

// The extra text must be empty or whole header lines, each with its own line end, because the
// blank line that ends the headers follows directly. The JSON library escapes the message.
void write_refusal(int fd, int status, const std::string& message, const std::string& extra) {
    const std::string body = nlohmann::json{{"error", message}}.dump();
    const std::string answer =
        "HTTP/1.1 " + std::to_string(status) + " " + reason_phrase(status) +
        "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
        "\r\nConnection: close\r\n" + extra + "\r\n" + body;
    // Small enough for an empty socket buffer; a client that is not reading loses it.
    (void)::send(fd, answer.data(), answer.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
}

// The most connections the system queues for accept (net.core.somaxconn).
int system_backlog() {
    int most = 0;
    std::ifstream file("/proc/sys/net/core/somaxconn");
    // A file that cannot be read, or a value of zero or less, falls back to the compile-time
    // constant.
    if (!(file >> most) || most <= 0) most = SOMAXCONN;
    return most;
}

// The processor time the calling thread has used.
std::chrono::microseconds thread_cpu_time() {
    // The clock belongs to the calling thread, so only the difference of two readings on the same
    // thread means anything; serve takes both on its worker.
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::duration_cast<std::chrono::microseconds>(
                                                  std::chrono::nanoseconds(now.tv_nsec));
}

// Cuts the query so that all variants of a path share one average: "GET" with "/items?page=2"
// gives "GET /items". Without a question mark find gives npos and the whole target is kept.
std::string cost_key(const std::string& method, const std::string& target) {
    return method + ' ' + target.substr(0, target.find('?'));
}

}  // namespace

// A path not seen yet counts as light, and so does one whose average equals the limit exactly.
Lane RequestCosts::lane_of(const std::string& key) {
    std::lock_guard lock(m_mutex);
    const auto it = m_average_us.find(key);
    return it != m_average_us.end() && it->second > static_cast<double>(m_heavy.count())
               ? Lane::Heavy
               : Lane::Light;
}

void RequestCosts::record(const std::string& key, std::chrono::microseconds took) {
    std::lock_guard lock(m_mutex);
    // Only a new key can empty a full table; known paths go on updating. After that every path
    // starts again as light until it is measured.
    if (m_average_us.size() >= kMaxPaths && !m_average_us.contains(key)) {
        m_average_us.clear();
    }
    const auto [it, fresh] = m_average_us.try_emplace(key, static_cast<double>(took.count()));
    if (!fresh) {
        // A moving average that gives the newest measurement a quarter of the weight. With an
        // average of 400 and a new cost of 1000 it becomes 300 + 250 = 550, which is over the
        // default limit of 500 and makes the path heavy.
        it->second = 0.75 * it->second + 0.25 * static_cast<double>(took.count());
    }
}

// Belongs to the hand-over list, to m_reading or to one worker, and moves between them by
// unique_ptr. Destroying it does not close the descriptor: whoever drops it must call
// close_connection first.
struct GuardedServer::Connection {
    int fd = -1;
    // May hold bytes past the first request when the client sends several without waiting.
    std::string buffer;
    // The end of the idle time, of the time for a whole request or of the lingering, depending on
    // the two flags below.
    Clock::time_point deadline;
    bool request_started = false;  // bytes of an unfinished request have arrived
    bool lingering = false;        // refused: reading and dropping until closed
    std::size_t dropped = 0;
    // Counts over the connection's whole life, across workers, and is compared with the keep-alive
    // maximum.
    std::size_t served = 0;
};

GuardedServer::GuardedServer(ServerLimits limits)
    : m_limits(limits), m_costs(limits.heavy_request) {
    new_task_queue = [] { return new InlineQueue(); };
    // The library listens with a backlog of 5; the socket is kept to widen it once bound.
    set_socket_options([this](socket_t sock) {
        // Setting a callback replaces the library's own, so its default options are applied here
        // first. The library still owns the socket; only its number is kept.
        httplib::default_socket_options(sock);
        m_listen_fd = sock;
    });
}

GuardedServer::~GuardedServer() { stop_workers(); }

// The reader thread starts last because it posts to both pools. With the default 16 API workers, 4
// take light requests only; with fewer than 4 workers the division gives 0 and none is reserved.
void GuardedServer::start_workers() {
    m_epoll = epoll_create1(EPOLL_CLOEXEC);
    m_wake_fd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (m_epoll < 0 || m_wake_fd < 0) {
        throw std::runtime_error("cannot create the connection reader");
    }
    epoll_event event{};
    event.events = EPOLLIN;
    // The wake descriptor is told apart from client sockets by its number in the loop.
    event.data.fd = m_wake_fd;
    epoll_ctl(m_epoll, EPOLL_CTL_ADD, m_wake_fd, &event);
    if (const int fd = m_listen_fd; fd >= 0) {
        int listening = 0;
        socklen_t size = sizeof listening;
        // A second listen on a socket that already listens changes its backlog. A socket that is
        // not listening yet is left alone.
        if (getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &size) == 0 && listening != 0) {
            ::listen(fd, system_backlog());
        }
    }
    // A quarter of the API workers answer quick requests only.
    m_api = std::make_unique<WorkerPool>(m_limits.api_workers, m_limits.api_workers / 4);
    m_streams = std::make_unique<WorkerPool>(m_limits.stream_workers);
    m_loop = std::thread([this] { loop(); });
}

void GuardedServer::stop_workers() {
    // The thread is joinable only between a start and the first stop, so the destructor may call
    // this again after an explicit stop without effect.
    if (!m_loop.joinable()) {
        return;
    }
    // The order matters. The flag makes workers close connections instead of returning them,
    // joining the reader ends new posts, and only then can the pools finish their queued jobs and
    // stop.
    m_stopping = true;
    wake();
    m_loop.join();
    m_api->shutdown();
    m_streams->shutdown();
    {
        // A connection whose resume saw the flag still unset can be left in the list, with no
        // reader to take it. It is closed here, once no other thread can add to the list.
        std::lock_guard lock(m_handover_mutex);
        for (auto& connection : m_handover) {
            close_connection(connection->fd);
        }
        m_handover.clear();
    }
    ::close(m_epoll);
    ::close(m_wake_fd);
}

bool GuardedServer::process_and_close_socket(socket_t sock) {
    if (m_stopping || m_open >= m_limits.max_connections) {
        // This socket has not been counted in m_open, so it is closed directly and not through
        // close_connection, which would lower the count.
        write_refusal(sock, 503, "Too many connections", "");
        ::close(sock);
        return true;
    }
    ++m_open;
    // The reader drains a socket until it would block, and writes need their own timeout; both
    // depend on a non-blocking descriptor.
    fcntl(sock, F_SETFL, fcntl(sock, F_GETFL) | O_NONBLOCK);
    const int on = 1;
    // Sends small pieces of an answer at once instead of holding them until earlier data is
    // acknowledged.
    setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    auto connection = std::make_unique<Connection>();
    connection->fd = sock;
    // Until the first byte arrives a new connection is treated as idle; on_readable then sets the
    // request deadline.
    connection->deadline = Clock::now() + m_limits.keep_alive_timeout;
    resume(std::move(connection));
    return true;
}

void GuardedServer::wake() const {
    // An eventfd takes an 8-byte number and adds it to its counter, which makes epoll_wait return.
    // Several wakes before the next read merge into one.
    const std::uint64_t one = 1;
    (void)::write(m_wake_fd, &one, sizeof one);
}

// Called by the accept thread and by workers. They may not touch m_reading, which has no lock, so
// the connection goes through the list and the reader adopts it.
void GuardedServer::resume(ConnectionPtr connection) {
    if (m_stopping) {
        close_connection(connection->fd);
        return;
    }
    {
        std::lock_guard lock(m_handover_mutex);
        m_handover.push_back(std::move(connection));
    }
    wake();
}

void GuardedServer::close_connection(int fd) {
    ::close(fd);
    // Must run exactly once for each connection counted in process_and_close_socket, or the
    // connection limit drifts.
    --m_open;
}

void GuardedServer::loop() {
    epoll_event events[64];
    auto next_sweep = Clock::now();
    while (!m_stopping) {
        // The 100 ms limit lets deadlines and m_stopping be checked even when no socket has
        // anything to say. A failed wait gives -1, and the event loop below then does nothing.
        const int count = epoll_wait(m_epoll, events, 64, 100);
        std::vector<ConnectionPtr> arrived;
        {
            std::lock_guard lock(m_handover_mutex);
            // Swapping keeps the lock short: adopting can parse and dispatch requests, which would
            // hold up the threads that call resume.
            arrived.swap(m_handover);
        }
        for (auto& connection : arrived) {
            adopt(std::move(connection));
        }
        for (int i = 0; i < count; ++i) {
            const int fd = events[i].data.fd;
            if (fd == m_wake_fd) {
                // Reading resets the counter; otherwise the descriptor would stay readable and the
                // loop would spin.
                std::uint64_t ignored;
                (void)::read(m_wake_fd, &ignored, sizeof ignored);
                continue;
            }
            if (const auto it = m_reading.find(fd); it != m_reading.end()) {
                on_readable(*it->second);
            }
        }
        const auto now = Clock::now();
        // The sweep visits every connection, so under load it runs about ten times a second and
        // not after each event.
        if (now < next_sweep) {
            continue;
        }
        next_sweep = now + std::chrono::milliseconds(100);
        // Collected first, because erasing from the map inside the loop over it would invalidate
        // the iterator.
        std::vector<int> expired;
        for (const auto& [fd, connection] : m_reading) {
            if (connection->deadline <= now) {
                expired.push_back(fd);
            }
        }
        for (const int fd : expired) {
            auto& connection = *m_reading.at(fd);
            // A half-sent request gets an answer and then lingers. An idle connection, or one
            // whose lingering has run out, is closed without a word.
            if (connection.request_started && !connection.lingering) {
                refuse(connection, 408, "Request not received in time", "");
            } else {
                m_reading.erase(fd);
                close_connection(fd);
            }
        }
    }
    for (auto& [fd, connection] : m_reading) {
        close_connection(fd);
    }
    m_reading.clear();
}

void GuardedServer::adopt(ConnectionPtr connection) {
    const int fd = connection->fd;
    epoll_event event{};
    event.events = EPOLLIN | EPOLLRDHUP;
    event.data.fd = fd;
    // On failure the connection is not in m_reading yet, so closing the descriptor and dropping
    // the pointer is all there is to undo.
    if (epoll_ctl(m_epoll, EPOLL_CTL_ADD, fd, &event) != 0) {
        close_connection(fd);
        return;
    }
    // It must be in the map before advance runs, because dispatch takes it from there. The
    // reference stays valid when the map grows, since the object itself is on the heap.
    auto& kept = *m_reading.emplace(fd, std::move(connection)).first->second;
    // A returning connection may hold the next request already.
    advance(kept);
}

void GuardedServer::on_readable(Connection& connection) {
    const int fd = connection.fd;
    // A bound on what one connection may hold in memory, chunk framing and following requests
    // included. By default it is 65,536 + 2 * 1,048,576 = 2,162,688 bytes.
    const std::size_t cap = m_limits.framing.max_header_bytes + 2 * m_limits.framing.max_body_bytes;
    char chunk[64 * 1024];
    for (;;) {
        const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n > 0) {
            if (connection.lingering) {
                connection.dropped += static_cast<std::size_t>(n);
                if (connection.dropped > kMaxLingerBytes) {
                    break;
                }
                continue;
            }
            // The deadline is set by the first byte only. Later bytes do not extend it, so a
            // client that trickles its request still runs out of time.
            if (!connection.request_started) {
                connection.request_started = true;
                connection.deadline = Clock::now() + m_limits.request_timeout;
            }
            connection.buffer.append(chunk, static_cast<std::size_t>(n));
            if (connection.buffer.size() > cap) {
                break;
            }
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // Framing waits until the socket is drained. advance may give the connection to a
            // worker, so nothing touches it afterwards.
            if (!connection.lingering) {
                advance(connection);
            }
            return;
        } else {
            // Closed by the client (a request that arrived whole is still answered) or failed.
            if (n == 0 && !connection.lingering && !advance(connection)) {
                return;
            }
            break;
        }
    }
    // Of the ways out of the loop only the full buffer gets an answer; a closed or failed socket
    // and a client that used up its lingering bytes are just closed.
    if (!connection.lingering && connection.buffer.size() > cap) {
        refuse(connection, 413, "Request body too large", "");
        return;
    }
    m_reading.erase(fd);
    close_connection(fd);
}

// After false the reference must not be used again: the connection may already be served, or gone,
// on another thread.
bool GuardedServer::advance(Connection& connection) {
    if (connection.buffer.empty()) {
        return true;
    }
    const FrameResult frame = frame_request(connection.buffer, m_limits.framing);
    switch (frame.state) {
        case Framing::NeedMore:
            return true;
        case Framing::BodyTooLarge:
            refuse(connection, 413, "Request body too large", frame.origin);
            return true;
        case Framing::HeadersTooLarge:
            refuse(connection, 431, "Request headers too large", frame.origin);
            return true;
        case Framing::Malformed:
            refuse(connection, 400, "Bad request", frame.origin);
            return true;
        case Framing::Complete:
            dispatch(connection, frame);
            return false;
    }
    return true;
}

void GuardedServer::refuse(Connection& connection, int status, const std::string& message,
                           const std::string& origin) {
    // An empty origin, or no callback, adds no header lines.
    write_refusal(connection.fd, status, message,
                  m_refusal_headers && !origin.empty() ? m_refusal_headers(origin) : "");
    ::shutdown(connection.fd, SHUT_WR);
    // From here the reader only drops what arrives, until the client closes, the deadline passes
    // or the byte limit is reached.
    connection.lingering = true;
    connection.buffer = std::string();
    connection.deadline = Clock::now() + kLingerTime;
}

void GuardedServer::dispatch(Connection& connection, const FrameResult& frame) {
    const int fd = connection.fd;
    // Removed from epoll before the hand-over, so that the reader gets no events for a socket a
    // worker is using.
    epoll_ctl(m_epoll, EPOLL_CTL_DEL, fd, nullptr);
    // std::function needs a callable that can be copied and a unique_ptr cannot be, so a shared
    // pointer carries it into the job.
    auto owned = std::make_shared<ConnectionPtr>(std::move(m_reading.at(fd)));
    m_reading.erase(fd);
    const std::size_t end = frame.end;
    const std::string path = frame.target.substr(0, frame.target.find('?'));
    if (!(m_is_stream && m_is_stream(frame.method, path))) {
        m_api->post([this, owned, end] { serve(std::move(*owned), end, false); },
                    m_costs.lane_of(cost_key(frame.method, frame.target)));
        return;
    }
    // Streams hold their worker for long, so one that finds no free worker is refused at once
    // instead of queued. The job has not run then, and owned still holds the connection.
    if (!m_streams->try_post([this, owned, end] { serve(std::move(*owned), end, true); })) {
        auto& back = *m_reading.emplace(fd, std::move(*owned)).first->second;
        // Registered again because the refusal lingers, and that needs the reader's events.
        epoll_event event{};
        event.events = EPOLLIN | EPOLLRDHUP;
        event.data.fd = fd;
        epoll_ctl(m_epoll, EPOLL_CTL_ADD, fd, &event);
        refuse(back, 503, "Too many open event streams; try again later", frame.origin);
    }
}

// Runs on a worker, which owns the connection until it closes it or hands it to resume.
// request_end is the size of the first request in the buffer.
void GuardedServer::serve(ConnectionPtr connection, std::size_t request_end, bool stream) {
    std::size_t served_here = 0;
    for (;;) {
        BufferedStream out(connection->fd, connection->buffer.substr(0, request_end),
                           m_limits.write_timeout, stream);
        // What stays in the buffer is the start of the next request, if the client has sent it
        // already.
        connection->buffer.erase(0, request_end);
        ++connection->served;
        const bool last = m_stopping || connection->served >= keep_alive_max_count_;
        bool closed = false;
        std::string key;
        const auto started = thread_cpu_time();
        // The callback runs after the library has parsed the headers and before it routes the
        // request. If parsing fails earlier, key stays empty and no cost is recorded.
        const bool ok = process_request(out, last, closed, [&](httplib::Request& req) {
            out.get_remote_ip_and_port(req.remote_addr, req.remote_port);
            drop_brotli(req);
            key = cost_key(req.method, req.target);
        });
        // A stream's cost depends on how long it stays open and would say nothing about the path.
        if (!stream && !key.empty()) {
            m_costs.record(key, thread_cpu_time() - started);
        }
        if (!ok || closed || last) {
            close_connection(connection->fd);
            return;
        }
        // A client working through calls sends the next one as soon as it has read the answer:
        // serving it here saves two thread hand-overs per request. The connection queues again
        // like any other when a quick request waits for a worker, when its next request is slow
        // and slow ones wait, and after a run of requests. Anything short of a whole API request
        // within the moment goes back to the reader.
        if (m_api->has_waiting(Lane::Light) || ++served_here >= kMaxServedInARow) {
            // Bytes that were already received stay in the buffer; adopt looks at them at once, so
            // none are lost.
            break;
        }
        const auto next = next_api_request(*connection);
        if (!next || (next->second == Lane::Heavy && m_api->has_waiting(Lane::Heavy))) {
            break;
        }
        request_end = next->first;
    }
    // Leftover bytes mean that the next request has begun, so it gets the request time, 10 s by
    // default, counted from now. An empty buffer gets the idle time, 5 s by default.
    connection->request_started = !connection->buffer.empty();
    connection->deadline =
        Clock::now() +
        (connection->request_started ? m_limits.request_timeout : m_limits.keep_alive_timeout);
    resume(std::move(connection));
}

std::optional<std::pair<std::size_t, Lane>> GuardedServer::next_api_request(
    Connection& connection) {
    constexpr int kWaitMs = 1;
    // Bytes left over from before are looked at without waiting. Otherwise the worker waits for at
    // most 1 ms, since it serves nobody else meanwhile.
    if (connection.buffer.empty()) {
        pollfd entry{connection.fd, POLLIN, 0};
        if (::poll(&entry, 1, kWaitMs) <= 0 || (entry.revents & POLLIN) == 0) {
            return std::nullopt;
        }
    }
    // Checked before each read, so the buffer can pass this limit by less than one chunk.
    const std::size_t cap = m_limits.framing.max_header_bytes + m_limits.framing.max_body_bytes;
    char chunk[16 * 1024];
    while (connection.buffer.size() <= cap) {
        const ssize_t n = ::recv(connection.fd, chunk, sizeof chunk, MSG_DONTWAIT);
        if (n > 0) {
            connection.buffer.append(chunk, static_cast<std::size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            break;  // nothing more now, closed or failed: the reader sorts it out
        }
    }
    const FrameResult frame = frame_request(connection.buffer, m_limits.framing);
    // Incomplete, oversized and malformed requests all end here with the buffer unchanged; the
    // reader frames it again and waits or refuses.
    if (frame.state != Framing::Complete || m_stopping) {
        return std::nullopt;
    }
    const std::string path = frame.target.substr(0, frame.target.find('?'));
    // A stream would occupy an API worker, so it goes back to the reader, which sends it to the
    // stream pool.
    if (m_is_stream && m_is_stream(frame.method, path)) {
        return std::nullopt;
    }
    return std::pair{frame.end, m_costs.lane_of(cost_key(frame.method, frame.target))};
}

}  // namespace velkor::net
