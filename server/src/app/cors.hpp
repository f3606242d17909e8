#pragma once

#include <string>
#include <vector>

namespace velkor {

// Browser origins allowed to call the API: the desktop host's page, loopback pages on any
// port, and the configured extras.
class CorsPolicy final {
  public:
    explicit CorsPolicy(std::vector<std::string> extra_origins)
        : m_extra(std::move(extra_origins)) {}
    [[nodiscard]] bool allows(const std::string& origin) const;

  private:
    std::vector<std::string> m_extra;
};

}  // namespace velkor
