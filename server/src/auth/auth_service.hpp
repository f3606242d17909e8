#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "auth/auth_repository.hpp"
#include "auth/session_table.hpp"
#include "auth/token_signer.hpp"
#include "db/database.hpp"
#include "shared/auth_user.hpp"
#include "shared/event_bus.hpp"

namespace velkor::auth {

struct IssuedSession {
    std::string token;
    std::string refresh_token;
    std::optional<StaffAccount> account;  // only on sign-in
};

// How long issued tokens live, in seconds.
struct TokenLifetimes {
    std::int64_t access_seconds = 900;
    std::int64_t refresh_seconds = 7 * 24 * 3600;
};

// Sign-in, renewal with refresh-token rotation and reuse detection, sign-out, and the check of
// access tokens that every protected route runs.
class AuthService final {
  public:
    AuthService(db::Database& database, EventBus& events, const TokenSigner& signer,
                TokenLifetimes lifetimes)
        : m_database(database),
          m_events(events),
          m_signer(signer),
          m_lifetimes(lifetimes),
          m_sessions(database) {}

    IssuedSession login(const std::string& username, const std::string& password,
                        const std::string& facility_id);
    IssuedSession refresh(const std::string& refresh_token);
    // Revokes the session of the refresh token and that of the access token (expired or not) and
    // ends their event streams. Revoking a session that is already gone is not an error.
    void logout(const std::optional<std::string>& refresh_token,
                const std::optional<std::string>& access_token);
    // The user of a valid access token, with role and facility as they are now (read from the
    // session table, which the database's changes keep exact).
    AuthUser authenticate(const std::string& access_token);
    bool session_is_live(const std::string& session_id);

  private:
    std::string issue_access_token(const std::string& session_id, const LiveSession& session);
    std::string issue_refresh_token(const std::string& session_id);

    db::Database& m_database;
    EventBus& m_events;
    const TokenSigner& m_signer;
    TokenLifetimes m_lifetimes;
    SessionTable m_sessions;
};

}  // namespace velkor::auth
