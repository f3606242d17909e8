/*
 * Runs a real server inside the test process and talks to it over loopback HTTP. Set-up creates
 * the data folder and then starts the server on it; tear-down works in the opposite order.
 * Requests each use a fresh client that asks the current server for its port, so they keep working
 * after a restart.
 */
#include "support/test_server.hpp"

#include <stdlib.h>

namespace velkor::testing {

TempDir::TempDir() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "velkor-devserver-test-XXXXXX").string();
    // mkdtemp overwrites the six X's in place, so it needs the string's own writable buffer, which
    // afterwards holds the real path.
    if (!mkdtemp(pattern.data())) {
        throw std::runtime_error("mkdtemp failed");
    }
    m_path = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    // The error_code form does not throw on a file it cannot remove, which matters in a
    // destructor.
    std::filesystem::remove_all(m_path, ignored);
}

Options test_options(const std::filesystem::path& data_dir) {
    Options options;
    // Port 0 lets the system pick a free one; client() asks the server which it was.
    options.port = 0;
    options.data_dir = data_dir;
    options.demo = true;
    options.demo_password = kDemoPassword;
    options.sse_heartbeat_ms = 200;
    options.worker_threads = 16;
    return options;
}

Json body_of(const httplib::Result& result) {
    if (!result) {
        return nullptr;
    }
    // With exceptions switched off, bad JSON yields a discarded value, which is turned into plain
    // null.
    Json body = Json::parse(result->body, nullptr, false);
    return body.is_discarded() ? Json(nullptr) : body;
}

httplib::Headers bearer(const std::string& token) {
    // An empty token sends no Authorization header at all, which is how login and anonymous
    // requests go out.
    if (token.empty()) {
        return {};
    }
    return {{"Authorization", "Bearer " + token}};
}

void ApiTest::SetUp() {
    m_data = std::make_unique<TempDir>();
    restart();
}

void ApiTest::TearDown() {
    // The server goes before the folder that holds its files.
    m_server.reset();
    m_data.reset();
}

void ApiTest::restart(const std::function<void(Options&)>& change) {
    // The old server is gone before the new one opens the same folder. The fixture's adjust()
    // applies first and the caller's change second, so the caller wins where both set an option.
    m_server.reset();
    Options options = test_options(m_data->path());
    adjust(options);
    if (change) {
        change(options);
    }
    m_server = std::make_unique<DevServer>(options);
    m_server->start();
}

httplib::Client ApiTest::client() const {
    httplib::Client c("127.0.0.1", m_server->port());
    c.set_read_timeout(10, 0);
    c.set_url_encode(
        false);  // tests write their query strings already encoded, as browsers send them
    return c;
}

Json ApiTest::login(const std::string& username) {
    auto res = client().Post(
        "/auth/login",
        Json{{"username", username}, {"password", kDemoPassword}, {"facilityId", kFacility}}.dump(),
        "application/json");
    // A failed login is recorded without stopping the test, and its answer is still returned.
    EXPECT_TRUE(res && res->status == 200) << (res ? res->body : "no answer");
    return body_of(res);
}

std::string ApiTest::token_for(const std::string& username) {
    // A refusal in JSON object form gives an empty token, so later calls go out unsigned; a null
    // answer makes value() throw.
    return login(username).value("token", "");
}

httplib::Result ApiTest::get(const std::string& path, const std::string& token) const {
    return client().Get(path, bearer(token));
}

httplib::Result ApiTest::post(const std::string& path, const Json& body,
                              const std::string& token) const {
    return client().Post(path, bearer(token), body.dump(), "application/json");
}

httplib::Result ApiTest::put(const std::string& path, const Json& body,
                             const std::string& token) const {
    return client().Put(path, bearer(token), body.dump(), "application/json");
}

}  // namespace velkor::testing
