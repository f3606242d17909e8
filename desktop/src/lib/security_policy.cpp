/*
 * Builds a content security policy for an HTML page and returns it with the finished page. Nonce
 * placeholders are filled in first, then the inline scripts of the resulting text are hashed, and
 * the hashes, those of the host's injected scripts and the nonces together form `script-src`. For
 * meta delivery the policy is also written into the page as an element. The scanning is a small
 * hand-written tag search over a lower-cased copy, not a full HTML parser.
 */
#include "security_policy.hpp"

#include <algorithm>
#include <cctype>

#include "crypto_util.hpp"

namespace velkor {
namespace {

// The fixed directives; script-src is computed per page.
constexpr std::string_view kFixedDirectives =
    "default-src 'self' http: https:; "
    "style-src 'self' 'unsafe-inline' https://fonts.googleapis.com; "
    "font-src 'self' https://fonts.gstatic.com; "
    "img-src 'self' data: blob:";

// Changes bytes one for one and keeps the length, so a position found in the lowered copy is also
// valid in the original text. The callers depend on this.
std::string lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

bool isNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '_' || c == ':';
}

// True when the attribute text of a start tag (between the tag name and '>') has a `src`
// attribute. Attribute values are skipped, so `data-x="src"` does not count.
bool hasSrcAttribute(std::string_view attrs) {
    std::size_t i = 0;
    while (i < attrs.size()) {
        while (i < attrs.size() && !isNameChar(attrs[i])) {
            ++i;
        }
        const std::size_t start = i;
        while (i < attrs.size() && isNameChar(attrs[i])) {
            ++i;
        }
        // The whole name is compared, so `data-src` does not match: '-' is a name character and
        // belongs to the same name.
        if (lower(attrs.substr(start, i - start)) == "src") {
            return true;
        }
        while (i < attrs.size() && (std::isspace(static_cast<unsigned char>(attrs[i])) != 0)) {
            ++i;
        }
        if (i < attrs.size() && attrs[i] == '=') {
            ++i;
            while (i < attrs.size() && (std::isspace(static_cast<unsigned char>(attrs[i])) != 0)) {
                ++i;
            }
            if (i < attrs.size() && (attrs[i] == '"' || attrs[i] == '\'')) {
                const char quote = attrs[i];
                const auto close = attrs.find(quote, i + 1);
                // An unclosed quote swallows the rest of the text, which ends the loop.
                i = close == std::string_view::npos ? attrs.size() : close + 1;
            } else {
                // An unquoted value runs up to the next whitespace, so the value in `data-x=src`
                // is not taken for an attribute name.
                while (i < attrs.size() &&
                       std::isspace(static_cast<unsigned char>(attrs[i])) == 0) {
                    ++i;
                }
            }
        }
    }
    return false;
}

// End of a start tag beginning at `from` (the index of '<'), honouring quoted values.
std::size_t tagEnd(std::string_view html, std::size_t from) {
    // Holds the quote character that is currently open, or 0. In `<script data-a="1>0">` the first
    // '>' is inside quotes and is passed over; the other kind of quote inside a value is ignored
    // as well.
    char quote = 0;
    for (std::size_t i = from; i < html.size(); ++i) {
        const char c = html[i];
        if (quote != 0) {
            if (c == quote) {
                quote = 0;
            }
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return i;
        }
    }
    return std::string_view::npos;
}

// Position of the start tag `tag` (lower-case, with its '<'), not matching longer names such as
// <header> for <head>.
std::size_t findTag(const std::string& lowered, std::string_view tag) {
    for (auto at = lowered.find(tag); at != std::string::npos; at = lowered.find(tag, at + 1)) {
        const std::size_t next = at + tag.size();
        if (next >= lowered.size() || !isNameChar(lowered[next])) {
            return at;
        }
    }
    return std::string::npos;
}

// 18 bytes are a multiple of three, so the base64 text is 24 characters without padding.
std::string freshNonce() { return base64Encode(randomBytes(18)); }

}  // namespace

// Walks the page from one `<script` to the next, with `pos` just past what has been dealt with. An
// unfinished comment, start tag or element ends the scan, and the scripts gathered until then are
// returned.
std::vector<std::string> inlineScripts(std::string_view html) {
    std::vector<std::string> scripts;
    const std::string lowered = lower(html);
    std::size_t pos = 0;
    while (true) {
        const auto comment = lowered.find("<!--", pos);
        const auto open = lowered.find("<script", pos);
        if (open == std::string::npos) {
            break;
        }
        // A comment that opens before the next script is skipped as a whole, so a `<script>`
        // written inside it is not collected.
        if (comment != std::string::npos && comment < open) {
            const auto commentEnd = lowered.find("-->", comment + 4);
            if (commentEnd == std::string::npos) {
                break;
            }
            pos = commentEnd + 3;
            continue;
        }
        const std::size_t nameEnd = open + 7;
        if (nameEnd < lowered.size() && isNameChar(lowered[nameEnd])) {  // e.g. <scripts>
            pos = nameEnd;
            continue;
        }
        const auto end = tagEnd(html, open);
        if (end == std::string_view::npos) {
            break;
        }
        const auto close = lowered.find("</script", end + 1);
        if (close == std::string::npos) {
            break;
        }
        if (!hasSrcAttribute(html.substr(nameEnd, end - nameEnd))) {
            // Cut from `html`, not from the lowered copy: the hash has to cover the script's exact
            // text, including its case.
            scripts.emplace_back(html.substr(end + 1, close - end - 1));
        }
        pos = close + 8;
    }
    return scripts;
}

// An empty `nonceSource` selects random nonces; passing one makes the output predictable. Injected
// scripts do not depend on the page, so they are hashed once here and reused by `secure`.
SecurityPolicy::SecurityPolicy(const std::vector<std::string>& injectedScripts,
                               std::function<std::string()> nonceSource)
    : m_nonceSource(nonceSource ? std::move(nonceSource) : freshNonce) {
    for (const auto& script : injectedScripts) {
        m_injectedHashes.push_back(sha256Base64(script));
    }
}

SecuredPage SecurityPolicy::secure(std::string_view html, PolicyDelivery delivery) const {
    SecuredPage page;
    std::vector<std::string> nonces;
    page.html.reserve(html.size() + 512);
    std::size_t pos = 0;
    for (auto at = html.find(kNoncePlaceholder); at != std::string_view::npos;
         at = html.find(kNoncePlaceholder, pos)) {
        // One call per occurrence, and the value is kept because it must appear both in the page
        // and in the policy.
        nonces.push_back(m_nonceSource());
        page.html.append(html.substr(pos, at - pos)).append(nonces.back());
        pos = at + kNoncePlaceholder.size();
    }
    page.html.append(html.substr(pos));

    std::string scriptSrc = "script-src 'self'";
    std::vector<std::string> hashes;
    // Scans the page after substitution. A placeholder inside a script body changes that script's
    // text, so a hash taken earlier would not match what the engine sees.
    for (const auto& script : inlineScripts(page.html)) {
        hashes.push_back(sha256Base64(script));
    }
    hashes.insert(hashes.end(), m_injectedHashes.begin(), m_injectedHashes.end());
    for (const auto& hash : hashes) {
        const std::string source = " 'sha256-" + hash + "'";
        // Identical scripts give the same hash, which is listed once. The search text includes the
        // leading space and both quotes, so it matches a complete entry.
        if (scriptSrc.find(source) == std::string::npos) {
            scriptSrc += source;
        }
    }
    for (const auto& nonce : nonces) {
        scriptSrc += " 'nonce-" + nonce + "'";
    }
    page.policy = std::string(kFixedDirectives) + "; " + scriptSrc;

    if (delivery == PolicyDelivery::Meta) {
        // The fixed directives and the hash entries contain single quotes but no double quotes, so
        // they fit inside the double-quoted attribute.
        const std::string meta =
            R"(<meta http-equiv="Content-Security-Policy" content=")" + page.policy + "\">";
        const std::string lowered = lower(page.html);
        // After <head>; without one, after <html> or the doctype, where the parser opens an
        // implied head (a leading <meta> before the doctype would switch to quirks mode).
        std::size_t insertAt = 0;
        for (const std::string_view tag : {"<head", "<html", "<!doctype"}) {
            // For `<!doctype html><html><head>` the head tag starts at 21 and ends at 26, so the
            // element goes in at 27. A tag without its closing '>' counts as absent and the next
            // candidate is tried.
            const auto start = findTag(lowered, tag);
            const auto end = start == std::string::npos ? start : tagEnd(page.html, start);
            if (end != std::string::npos) {
                insertAt = end + 1;
                break;
            }
        }
        page.html.insert(insertAt, meta);
    }
    return page;
}

}  // namespace velkor
