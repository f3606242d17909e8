#pragma once

#include <optional>
#include <string>

#include "app/app_context.hpp"
#include "shared/auth_user.hpp"

namespace velkor::auth {

struct IssuedSession {
    std::string token;
    std::string refresh_token;
    db::Json user;  // only on sign-in
};

// Sign-in, renewal with refresh-token rotation and reuse detection, sign-out, and the check of
// access tokens that every protected route runs.
class AuthService final {
  public:
    explicit AuthService(AppContext& app) : m_app(app) {}

    IssuedSession login(const std::string& username, const std::string& password,
                        const std::string& facility_id);
    IssuedSession refresh(const std::string& refresh_token);
    // Revokes the session of the refresh token (or, without one, of the access token). Revoking a
    // session that is already gone is not an error.
    void logout(const std::optional<std::string>& refresh_token,
                const std::optional<std::string>& access_token);
    AuthUser authenticate(const std::string& access_token);

  private:
    std::string issue_access_token(const AuthUser& user);
    std::string issue_refresh_token(const std::string& session_id);

    AppContext& m_app;
};

}  // namespace velkor::auth
