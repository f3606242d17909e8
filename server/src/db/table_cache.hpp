#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <optional>
#include <shared_mutex>
#include <string_view>

#include "db/changes.hpp"

namespace velkor::db {

// Values read from one table, kept in memory while the table's change counter stands still:
// the first change to the table (through any connection of the process) drops them all, and the
// next look reads again. Meant for small, rarely changed tables read on every request.
template <typename Key, typename Value>
class TableCache final {
  public:
    explicit TableCache(std::string_view table) : m_changes(changes_of(table)) {}

    // The value for `key`, from memory or from `read()` (called without the lock held).
    template <typename Read>
    Value get(const Key& key, Read&& read) {
        // The counter is read before the table, so a change racing the read is seen next time.
        const std::uint64_t changes = m_changes.load(std::memory_order_acquire);
        {
            std::shared_lock lock(m_mutex);
            if (m_read_at == changes) {
                if (const auto it = m_values.find(key); it != m_values.end()) {
                    return it->second;
                }
            }
        }
        Value value = read();
        std::unique_lock lock(m_mutex);
        if (m_read_at != changes) {
            m_values.clear();
            m_read_at = changes;
        }
        m_values.insert_or_assign(key, value);
        return value;
    }

  private:
    const std::atomic<std::uint64_t>& m_changes;
    std::shared_mutex m_mutex;
    std::optional<std::uint64_t> m_read_at;  // the counter when m_values were read
    std::map<Key, Value, std::less<>> m_values;
};

}  // namespace velkor::db
