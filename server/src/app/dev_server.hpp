#pragma once

#include <httplib.h>

#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "app/app_context.hpp"
#include "app/cors.hpp"
#include "app/options.hpp"
#include "app/static_files.hpp"
#include "net/guarded_server.hpp"
#include "shared/idempotency.hpp"

namespace velkor {

namespace auth {
class AuthService;
}

// The whole development server: database (migrated and seeded on start), signing key, event
// hub and HTTP routes. Tests run it in-process; main runs it until a signal.
class DevServer final {
  public:
    explicit DevServer(Options options);
    ~DevServer();
    DevServer(const DevServer&) = delete;
    DevServer& operator=(const DevServer&) = delete;

    // Prepares the data folder, binds the port and serves on a thread of its own.
    void start();
    // Ends event streams, stops listening and waits for the workers.
    void stop();

    int port() const { return m_port; }
    std::string url() const;
    db::Database& database() { return *m_db; }
    events::SseHub& hub() { return m_hub; }

  private:
    void configure_http();

    Options m_options;
    std::unique_ptr<db::Database> m_db;
    events::SseHub m_hub;
    std::optional<auth::TokenSigner> m_signer;
    std::vector<TimelineSource> m_timeline_sources;
    std::unique_ptr<AppContext> m_app;
    std::shared_ptr<auth::AuthService> m_auth;
    std::unique_ptr<IdempotentCreates> m_creates;
    CorsPolicy m_cors;
    std::optional<StaticFiles> m_static;
    std::vector<ApiPrefix> m_api_prefixes;
    net::GuardedServer m_http;
    std::thread m_thread;
    int m_port = 0;
};

}  // namespace velkor
