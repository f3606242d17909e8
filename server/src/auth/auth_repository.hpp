#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "db/database.hpp"

namespace velkor::auth {

// SQL of staff accounts, sessions and refresh tokens.
class AuthRepository final {
  public:
    explicit AuthRepository(db::Connection& connection) : m_db(connection) {}

    std::optional<db::Json> find_user_by_username(const std::string& username);
    void create_session(const std::string& session_id, const std::string& user_id,
                        const std::string& now);
    void add_refresh_token(const std::string& hash, const std::string& session_id,
                           const std::string& now, std::int64_t expires_at);
    // The token's row with its session (`revoked_at`) and user (`user_*`) columns.
    std::optional<db::Json> find_refresh_token(const std::string& hash);
    void mark_rotated(const std::string& hash, const std::string& now);
    void revoke_session(const std::string& session_id, const std::string& reason,
                        const std::string& now);
    // True while the session exists, is not revoked and its user is active.
    bool session_is_live(const std::string& session_id);

  private:
    db::Connection& m_db;
};

}  // namespace velkor::auth
