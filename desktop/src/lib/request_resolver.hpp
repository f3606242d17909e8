#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "asset_prefetch.hpp"
#include "asset_table.hpp"
#include "security_policy.hpp"

namespace velkor {

// Longest request path looked up; longer ones go straight to the index.html fallback.
inline constexpr std::size_t kMaxRequestPath = 2048;

// The table key a request path is first looked up under: query and fragment dropped, one
// trailing '/' removed, percent-decoded; empty means /index.html. Nothing when the path is
// malformed (bad percent-encoding) or too long.
std::optional<std::string> requestKey(std::string_view rawPath);

struct AssetResponse final {
    bool found = false;
    std::string key;          // the table key finally served
    std::string contentType;  // MIME type
    std::string body;
    std::string policy;  // set for HTML answers
};

class RequestResolver final {
  public:
    using Logger = std::function<void(std::string_view)>;

    // `prefetch`, when given, answers the first requests for the files it decoded ahead.
    RequestResolver(const AssetTable& table, const SecurityPolicy& policy, PolicyDelivery delivery,
                    Logger log, AssetPrefetch* prefetch = nullptr);

    // Answers one page request from the table (see requestKey for the path rules). The
    // fallbacks are <path>.html, <path>/index.html and finally /index.html.
    [[nodiscard]] AssetResponse resolve(std::string_view rawPath) const;

  private:
    [[nodiscard]] std::optional<std::string> read(const std::string& key) const;

    const AssetTable& m_table;
    const SecurityPolicy& m_policy;
    PolicyDelivery m_delivery;
    Logger m_log;
    AssetPrefetch* m_prefetch;
};

}  // namespace velkor
