/*
 * Reads the start page on a worker thread, finds the scripts and style sheets it names and decodes
 * them one after another. take() meets the worker through one mutex and condition variable: a key
 * is pending, then ready, then gone once taken. A file that cannot be read just leaves the pending
 * set, so its caller gets nothing instead of waiting on.
 */
#include "asset_prefetch.hpp"

#include <regex>

namespace velkor {

std::vector<std::string> startupAssetKeys(std::string_view html) {
    // Only double-quoted addresses ending in .js or .css match: "/assets/a.js" is taken,
    // "/assets/a.js?v=1" is not.
    static const std::regex kReference(
        R"re(<(?:script|link)\b[^>]*?\b(?:src|href)="(/assets/[^"?#]+\.(?:js|css))")re");
    std::vector<std::string> keys;
    for (auto it = std::cregex_iterator(html.data(), html.data() + html.size(), kReference);
         it != std::cregex_iterator(); ++it) {
        keys.push_back((*it)[1].str());
    }
    return keys;
}

AssetPrefetch::AssetPrefetch(const AssetTable& table, std::string startPage)
    : m_table(table), m_worker([this, page = std::move(startPage)] { run(page); }) {}

AssetPrefetch::~AssetPrefetch() = default;  // the worker is joined first (declared last)

void AssetPrefetch::store(const std::string& key, std::optional<std::string> body) {
    const std::lock_guard lock(m_mutex);
    m_pending.erase(key);
    if (body) {
        m_ready.emplace(key, std::move(*body));
    }
    m_changed.notify_all();
}

void AssetPrefetch::run(std::string startPage) {
    std::optional<std::string> page = m_table.read(startPage);
    std::vector<std::string> keys = page ? startupAssetKeys(*page) : std::vector<std::string>{};
    {
        const std::lock_guard lock(m_mutex);
        // The names and m_keysKnown change under one lock; otherwise take() could find a listed
        // key not pending and give up early.
        m_pending.insert(keys.begin(), keys.end());
        if (page) {
            m_ready.emplace(startPage, std::move(*page));
        }
        m_keysKnown = true;
        m_changed.notify_all();
    }
    for (const std::string& key : keys) {
        store(key, m_table.read(key));
    }
    const std::lock_guard lock(m_mutex);
    m_done = true;
    m_changed.notify_all();
}

std::optional<std::string> AssetPrefetch::take(std::string_view key) {
    std::unique_lock lock(m_mutex);
    // Until the page is scanned every key waits, because it may still turn out to be listed.
    m_changed.wait(lock, [&] {
        return m_done || m_ready.contains(key) || (m_keysKnown && !m_pending.contains(key));
    });
    const auto it = m_ready.find(key);
    if (it == m_ready.end()) {
        return std::nullopt;
    }
    std::string body = std::move(it->second);
    m_ready.erase(it);
    return body;
}

}  // namespace velkor
