#pragma once

#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "app/dev_server.hpp"

namespace velkor::testing {

using Json = nlohmann::json;

inline constexpr const char* kDemoPassword = "Velkor@2026";
inline constexpr const char* kFacility = "velkor-demo";

// A fresh data folder in the system temp folder, removed at the end.
class TempDir final {
  public:
    TempDir();
    ~TempDir();
    const std::filesystem::path& path() const { return m_path; }

  private:
    std::filesystem::path m_path;
};

// Options of a server under test: free loopback port, demo data, quick heartbeats.
Options test_options(const std::filesystem::path& data_dir);

// The body of an answer as JSON (null when there is no answer or it is not JSON).
Json body_of(const httplib::Result& result);
httplib::Headers bearer(const std::string& token);

// Each test gets its own server on a free port with its own data folder.
class ApiTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
    // Restarts with changed options on the same data folder.
    void restart(const std::function<void(Options&)>& change = {});

    httplib::Client client() const;
    // Signs in a demo account; returns the whole answer (token, refreshToken, user).
    Json login(const std::string& username = "reception@velkor.demo");
    std::string token_for(const std::string& username = "reception@velkor.demo");

    httplib::Result get(const std::string& path, const std::string& token) const;
    httplib::Result post(const std::string& path, const Json& body,
                         const std::string& token = "") const;
    httplib::Result put(const std::string& path, const Json& body, const std::string& token) const;

    virtual void adjust(Options&) {}

    std::unique_ptr<TempDir> m_data;
    std::unique_ptr<DevServer> m_server;
};

}  // namespace velkor::testing
