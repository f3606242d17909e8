/*
 * Builds and runs the HTTP server. start() prepares storage, signing key, services and routes,
 * binds the port and gives the accept loop its own thread; stop() ends the streams, the loop and
 * the workers. The order in start() matters, because later stages use objects made by earlier ones
 * and the routes must be in place before requests arrive. A request gets its cross-origin headers
 * first, then meets the module routes, then the catch-all GET. The error and exception handlers
 * give failures a JSON body.
 */
#include "app/dev_server.hpp"

#include <sodium.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <thread>

#include "app/data_folder.hpp"
#include "app/modules.hpp"
#include "app/request_log.hpp"
#include "auth/auth_service.hpp"
#include "db/migrations.hpp"
#include "displays/display_service.hpp"
#include "seed/demo_seed.hpp"
#include "seed/scale_seed.hpp"
#include "shared/idempotency.hpp"
#include "shared/json_io.hpp"

namespace velkor {

namespace {

constexpr std::size_t kMaxBodyBytes = 1024 * 1024;

// Statuses without their own text fall into two groups: 503 reads "Internal server error", 409
// reads "Request failed".
std::string status_text(int status) {
    switch (status) {
        case 400:
            return "Bad request";
        case 401:
            return "Authentication required";
        case 403:
            return "Forbidden";
        case 404:
            return "Not found";
        case 405:
            return "Method not allowed";
        case 413:
            return "Request body too large";
        case 414:
            return "Request address too long";
        default:
            return status >= 500 ? "Internal server error" : "Request failed";
    }
}

}  // namespace

namespace {

net::ServerLimits limits_of(const Options& options) {
    net::ServerLimits limits;
    limits.framing.max_body_bytes = kMaxBodyBytes;
    limits.api_workers = static_cast<std::size_t>(options.worker_threads);
    limits.stream_workers = static_cast<std::size_t>(options.max_streams);
    limits.max_connections = static_cast<std::size_t>(options.max_connections);
    limits.request_timeout = std::chrono::milliseconds(options.request_timeout_ms);
    return limits;
}

}  // namespace

// m_hub, m_cors and m_http are built from m_options, not from the moved-from parameter, so
// m_options must be declared before them in the class.
DevServer::DevServer(Options options)
    : m_options(std::move(options)),
      m_hub(std::chrono::milliseconds(m_options.sse_heartbeat_ms),
            {static_cast<std::size_t>(m_options.streams_per_session),
             static_cast<std::size_t>(m_options.streams_per_user)}),
      m_cors(m_options.allowed_origins),
      m_http(limits_of(m_options)) {}

DevServer::~DevServer() { stop(); }

std::string DevServer::url() const {
    const bool v6 = m_options.host.find(':') != std::string::npos;
    return "http://" + (v6 ? "[" + m_options.host + "]" : m_options.host) + ":" +
           std::to_string(m_port);
}

void DevServer::start() {
    // sodium_init() returns 1 when the library is already initialised, so only a negative result
    // is a failure.
    if (sodium_init() < 0) {
        throw std::runtime_error("libsodium could not start");
    }
    // Runs before the database is opened, so the folder is already private when SQLite creates its
    // files in it.
    prepare_data_folder(m_options.data_dir);
    m_db = std::make_unique<db::Database>(
        m_options.data_dir / "velkor.db",
        m_options.synchronous_full ? db::Durability::Full : db::Durability::Normal);
    // The seeds below write to tables, so the schema has to be brought up to date first.
    db::migrate(m_db->connection());
    if (m_options.demo) {
        seed::seed_demo(*m_db, m_options.demo_password);
    }
    if (m_options.seed_patients > 0) {
        seed::seed_bulk_patients(*m_db, m_options.seed_patients);
    }
    if (m_options.seed_scale.any()) {
        seed::seed_scale(*m_db, m_options.seed_scale);
    }
    m_signer.emplace(auth::load_or_create_signing_key(m_options.data_dir));
    if (m_options.static_dir) {
        // Checked at startup so that a wrong folder stops the server at once instead of showing up
        // as missing pages later.
        if (!std::filesystem::is_regular_file(*m_options.static_dir / "index.html")) {
            throw std::runtime_error("--static: no index.html in " +
                                     m_options.static_dir->string());
        }
        m_static.emplace(*m_options.static_dir);
    }
    // AppContext holds references only. The database and the signer must exist by now and must
    // stay in place for as long as the modules use them.
    m_app = std::make_unique<AppContext>(
        AppContext{m_options, *m_db, m_hub, *m_signer, m_timeline_sources});
    m_auth = std::make_shared<auth::AuthService>(
        *m_db, m_hub, *m_signer,
        auth::TokenLifetimes{.access_seconds = m_options.access_ttl_seconds,
                             .refresh_seconds = m_options.refresh_ttl_seconds});
    m_creates = std::make_unique<IdempotentCreates>(*m_db);
    // Display sessions and staff sessions are kept by different services, so the id decides which
    // one is asked. The database is captured as a plain pointer and must outlive the hub's use of
    // this check.
    m_hub.set_session_check([auth = m_auth, db = m_db.get()](const std::string& session_id) {
        return displays::is_display_session(session_id)
                   ? displays::display_session_is_live(*db, session_id)
                   : auth->session_is_live(session_id);
    });
    configure_http();

    // Port 0 lets the system choose a free port, and m_port receives the number chosen. A failed
    // bind leaves m_port at -1, which the next check turns into an exception.
    m_port = m_options.port == 0
                 ? m_http.bind_to_any_port(m_options.host)
                 : (m_http.bind_to_port(m_options.host, m_options.port) ? m_options.port : -1);
    if (m_port <= 0) {
        throw std::runtime_error("cannot listen on " + m_options.host + ":" +
                                 std::to_string(m_options.port));
    }
    m_http.start_workers();
    m_thread = std::thread([this] { m_http.listen_after_bind(); });
    // stop() is only effective once the accept loop runs.
    while (!m_http.is_running()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// The hub goes first so that open event streams can end before the server waits for its threads.
// The destructor calls this again after an explicit stop; joinable() keeps the second call from
// joining a finished thread.
void DevServer::stop() {
    m_hub.shutdown();
    m_http.stop();
    if (m_thread.joinable()) {
        m_thread.join();
    }
    m_http.stop_workers();
}

void DevServer::configure_http() {
    // Without this, keep-alive requests wait about 40 ms on Nagle plus delayed ACK.
    m_http.set_tcp_nodelay(true);
    m_http.set_keep_alive_max_count(100000);
    m_http.set_payload_max_length(kMaxBodyBytes);

    // Returning Unhandled lets routing go on, so this only adds headers. An origin that is not
    // allowed is still served, but without the headers a browser needs before it lets the page
    // read the answer. The origin is echoed rather than sent as a wildcard, hence Vary, which
    // keeps caches from reusing it for another origin.
    m_http.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
        const std::string origin = req.get_header_value("Origin");
        if (m_cors.allows(origin)) {
            res.set_header("Access-Control-Allow-Origin", origin);
            res.set_header("Vary", "Origin");
            res.set_header("Access-Control-Allow-Headers",
                           "Authorization, Content-Type, Idempotency-Key");
            res.set_header("Access-Control-Allow-Methods",
                           "GET, POST, PUT, PATCH, DELETE, OPTIONS");
            res.set_header("Access-Control-Max-Age", "600");
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
    // Answers the browser's preflight for any path with an empty 204; the headers set above carry
    // the actual permission.
    m_http.Options(".*", [](const httplib::Request&, httplib::Response& res) { res.status = 204; });

    auto authenticate = [auth = m_auth](const std::string& token) {
        return auth->authenticate(token);
    };
    std::vector<std::regex> stream_paths;
    for (auto& module : build_modules(*m_app, m_auth)) {
        install_routes(m_http, module.routes, authenticate, m_creates.get());
        m_api_prefixes.insert(m_api_prefixes.end(), module.prefixes.begin(), module.prefixes.end());
        // The route patterns are compiled once here, and the matcher below takes its own copy, so
        // it has to be set after this loop.
        for (const auto& route : module.routes) {
            if (route.access == Access::StreamToken || route.stream) {
                stream_paths.emplace_back(route.path);
            }
        }
    }
    // The whole path must match the pattern and the method must be GET, so other methods on a
    // stream's path are not treated as streams.
    m_http.set_stream_matcher([stream_paths](const std::string& method, const std::string& path) {
        return method == "GET" && std::any_of(stream_paths.begin(), stream_paths.end(),
                                              [&](const std::regex& pattern) {
                                                  return std::regex_match(path, pattern);
                                              });
    });
    // Returns raw header lines, each ending in CRLF, by the same origin rule as the pre-routing
    // handler, so a page can read a refusal too.
    m_http.set_refusal_headers([this](const std::string& origin) {
        return m_cors.allows(origin)
                   ? "Access-Control-Allow-Origin: " + origin + "\r\nVary: Origin\r\n"
                   : std::string();
    });

    // Whatever no route took: the built client for page paths, else a JSON 404.
    m_http.Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
        // An unknown path under an API prefix skips the client files and gets the JSON 404.
        // Modules without a prefix, such as allergies, leave their unmatched GET paths to the
        // client.
        if (m_static && !is_api_path(req.path, m_api_prefixes) && m_static->serve(req.path, res)) {
            return;
        }
        send_error(res, 404, "Not found");
    });
    m_http.set_error_handler(
        httplib::Server::HandlerWithResponse([](const httplib::Request&, httplib::Response& res) {
            // A body already written, such as a route's own error message, is kept; only empty
            // error answers get the general text.
            if (!res.body.empty()) {
                return httplib::Server::HandlerResponse::Unhandled;
            }
            send_error(res, res.status, status_text(res.status));
            return httplib::Server::HandlerResponse::Handled;
        }));
    // The exception is not read, so its text reaches neither the client nor the log from here.
    m_http.set_exception_handler(
        [](const httplib::Request&, httplib::Response& res, const std::exception_ptr&) {
            send_error(res, 500, "Internal server error");
        });
    if (m_options.log_requests) {
        // Paths only: query strings may carry an event-stream token.
        m_http.set_logger([](const httplib::Request& req, const httplib::Response& res) {
            std::cout << request_log_line(req.method, req.path, res.status) << std::flush;
        });
    }
}

}  // namespace velkor
