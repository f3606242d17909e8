#pragma once

#include <chrono>
#include <string>

namespace velkor::testing {

// A plain TCP connection to the server under test, for requests no HTTP client would send.
class RawSocket final {
  public:
    explicit RawSocket(int port);
    ~RawSocket();
    RawSocket(const RawSocket&) = delete;
    RawSocket& operator=(const RawSocket&) = delete;

    // False once the server has closed the connection.
    bool send(const std::string& bytes);
    // What arrives until the server closes the connection or `timeout` passes.
    std::string read_all(std::chrono::milliseconds timeout);
    // What one read gives (empty when nothing arrives within `timeout` or the server closed).
    std::string read_some(std::chrono::milliseconds timeout);
    bool is_open() const { return m_fd >= 0; }

  private:
    int m_fd = -1;
};

}  // namespace velkor::testing
