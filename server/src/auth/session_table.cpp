#include "auth/session_table.hpp"

#include <mutex>

namespace velkor::auth {

std::optional<LiveSession> SessionTable::find(const std::string& session_id) {
    // The counters are read before the tables: a change committed while the row is read leaves
    // the entry older than the counters, so the next request reads it again.
    const std::uint64_t session_changes = m_session_changes.load(std::memory_order_acquire);
    const std::uint64_t staff_changes = m_staff_changes.load(std::memory_order_acquire);
    {
        std::shared_lock lock(m_mutex);
        const auto it = m_entries.find(session_id);
        if (it != m_entries.end() && it->second.session_changes == session_changes &&
            it->second.staff_changes == staff_changes) {
            return it->second.session;
        }
    }
    auto session = AuthRepository(m_db.connection()).find_live_session(session_id);
    std::unique_lock lock(m_mutex);
    if (!session) {
        m_entries.erase(session_id);
        return std::nullopt;
    }
    if (m_entries.size() >= kMaxEntries && !m_entries.contains(session_id)) {
        m_entries.clear();
    }
    m_entries.insert_or_assign(session_id, Entry{*session, session_changes, staff_changes});
    return session;
}

}  // namespace velkor::auth
