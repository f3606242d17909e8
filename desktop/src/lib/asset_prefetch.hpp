#pragma once

#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "asset_table.hpp"

namespace velkor {

// The files a page names for loading at start: scripts, module preloads and style sheets under
// /assets/, in the order the page names them.
std::vector<std::string> startupAssetKeys(std::string_view html);

// Decodes the start page and the files it names on a worker thread while the engine starts up
// (about half a second before it asks for anything), so the first requests are answered from
// memory. Each decoded file is handed out once; later requests decode from the table as usual.
class AssetPrefetch final {
  public:
    AssetPrefetch(const AssetTable& table, std::string startPage);
    ~AssetPrefetch();
    AssetPrefetch(const AssetPrefetch&) = delete;
    AssetPrefetch& operator=(const AssetPrefetch&) = delete;

    // The decoded bytes of `key` when it is one of the prefetched files (waiting for the worker
    // if it is still on it), or nothing.
    [[nodiscard]] std::optional<std::string> take(std::string_view key);

  private:
    void run(std::string startPage);
    void store(const std::string& key, std::optional<std::string> body);

    AssetTable m_table;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_keysKnown = false;
    bool m_done = false;
    std::set<std::string, std::less<>> m_pending;  // named by the page, not decoded yet
    std::map<std::string, std::string, std::less<>> m_ready;
    std::jthread m_worker;  // last: starts once everything above exists
};

}  // namespace velkor
