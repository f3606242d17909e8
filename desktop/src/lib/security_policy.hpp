#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace velkor {

// Placeholder a page writes where a script nonce belongs (usually `nonce="__VELKOR_CSP_NONCE__"`);
// each occurrence is replaced with its own fresh nonce when the page is served.
inline constexpr std::string_view kNoncePlaceholder = "__VELKOR_CSP_NONCE__";

// How the policy reaches the engine: a response header where the engine can attach one, else a
// <meta http-equiv> element inserted as the first child of <head>.
enum class PolicyDelivery { Header, Meta };

struct SecuredPage final {
    std::string html;    // the page with nonces filled in (and the meta element when asked)
    std::string policy;  // the full policy text
};

class SecurityPolicy final {
  public:
    // `injectedScripts`: the source of every script the host injects into pages.
    explicit SecurityPolicy(const std::vector<std::string>& injectedScripts,
                            std::function<std::string()> nonceSource = {});

    [[nodiscard]] SecuredPage secure(std::string_view html, PolicyDelivery delivery) const;

  private:
    std::vector<std::string> m_injectedHashes;
    std::function<std::string()> m_nonceSource;
};

// The text content of every inline (src-less) <script> element of an HTML page, in order.
std::vector<std::string> inlineScripts(std::string_view html);

}  // namespace velkor
