#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <shared_mutex>
#include <string>
#include <unordered_map>

#include "auth/auth_repository.hpp"
#include "db/changes.hpp"
#include "db/database.hpp"

namespace velkor::auth {

// Live sessions kept in memory, so that checking a request's token reads no table. The database
// stays the record: an entry is used only while no session and no staff account has changed
// since it was read (sign-out, reuse of a rotated token, an account's deactivation or new role,
// through whichever endpoint or connection), and is read again otherwise. Safe for the workers.
class SessionTable final {
  public:
    explicit SessionTable(db::Database& db)
        : m_db(db),
          m_session_changes(db::changes_of("sessions")),
          m_staff_changes(db::changes_of("staff_users")) {}

    // The session's user, role and facility as they are now; none once it ended.
    std::optional<LiveSession> find(const std::string& session_id);

  private:
    struct Entry {
        LiveSession session;
        std::uint64_t session_changes = 0;
        std::uint64_t staff_changes = 0;
    };
    // Entries read before the latest changes linger until looked up; the bound keeps sessions
    // nobody uses any more from piling up.
    static constexpr std::size_t kMaxEntries = 10000;

    db::Database& m_db;
    const std::atomic<std::uint64_t>& m_session_changes;
    const std::atomic<std::uint64_t>& m_staff_changes;
    std::shared_mutex m_mutex;
    std::unordered_map<std::string, Entry> m_entries;  // by session id, never by token
};

}  // namespace velkor::auth
