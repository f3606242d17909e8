#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "db/database.hpp"
#include "shared/role.hpp"

namespace velkor::auth {

struct StaffAccount {
    std::string id;
    std::string facility_id;
    std::string username;
    std::optional<std::string> email;
    std::string name;
    Role role = Role::Nurse;
    bool is_active = false;
    std::string password_hash;
};

// A refresh token with the state of its session and account.
struct RefreshTokenRecord {
    std::string session_id;
    std::int64_t expires_at = 0;
    bool rotated = false;
    bool session_revoked = false;
    bool user_active = false;
};

// A session that may be used now: not revoked, its account active.
struct LiveSession {
    std::string user_id;
    Role role = Role::Nurse;
    std::string facility_id;
};

// SQL of staff accounts, sessions and refresh tokens.
class AuthRepository final {
  public:
    explicit AuthRepository(db::Connection& connection) : m_db(connection) {}

    std::optional<StaffAccount> find_user_by_username(const std::string& username);
    void create_session(const std::string& session_id, const std::string& user_id,
                        const std::string& now);
    void add_refresh_token(const std::string& hash, const std::string& session_id,
                           const std::string& now, std::int64_t expires_at);
    std::optional<RefreshTokenRecord> find_refresh_token(const std::string& hash);
    void mark_rotated(const std::string& hash, const std::string& now);
    void revoke_session(const std::string& session_id, const std::string& reason,
                        const std::string& now);
    // The session's user, role and facility as they are now; none once it ended.
    std::optional<LiveSession> find_live_session(const std::string& session_id);

  private:
    db::Connection& m_db;
};

}  // namespace velkor::auth
