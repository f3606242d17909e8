#include "auth/auth_service.hpp"

#include "auth/auth_repository.hpp"
#include "auth/passwords.hpp"
#include "shared/clock.hpp"
#include "shared/http_error.hpp"
#include "shared/ids.hpp"

namespace velkor::auth {

namespace {

// One text for every refused sign-in, so that answers do not reveal which accounts exist.
constexpr const char* kLoginRefused = "Invalid username, password or facility";
constexpr const char* kSessionEnded = "Session expired or revoked; please sign in again";

}  // namespace

std::string AuthService::issue_access_token(const AuthUser& user) {
    const auto now = clock::now_seconds();
    return m_app.signer.sign({user.id, user.role, user.facility_id, user.session_id,
                              now + m_app.options.access_ttl_seconds},
                             now);
}

std::string AuthService::issue_refresh_token(const std::string& session_id) {
    const std::string token = random_token();
    AuthRepository repo(m_app.db.connection());
    repo.add_refresh_token(token_hash(token), session_id, clock::now_iso(),
                           clock::now_seconds() + m_app.options.refresh_ttl_seconds);
    return token;
}

IssuedSession AuthService::login(const std::string& username, const std::string& password,
                                 const std::string& facility_id) {
    auto& connection = m_app.db.connection();
    AuthRepository repo(connection);
    const auto user = repo.find_user_by_username(username);
    if (!user) {
        verify_against_dummy(password);
        throw Unauthorized(kLoginRefused);
    }
    const bool password_ok =
        verify_password(user->at("password_hash").get<std::string>(), password);
    if (!password_ok || user->at("is_active").get<int>() != 1 ||
        user->at("facility_id").get<std::string>() != facility_id) {
        throw Unauthorized(kLoginRefused);
    }

    AuthUser signed_in{user->at("id"), user->at("role"), user->at("facility_id"), ids::new_id()};
    db::Transaction tx(connection);
    repo.create_session(signed_in.session_id, signed_in.id, clock::now_iso());
    IssuedSession issued{issue_access_token(signed_in), issue_refresh_token(signed_in.session_id),
                         db::Json{{"id", signed_in.id},
                                  {"username", user->at("username")},
                                  {"email", user->at("email")},
                                  {"fullName", user->at("name")},
                                  {"role", signed_in.role},
                                  {"facilityId", signed_in.facility_id}}};
    tx.commit();
    return issued;
}

IssuedSession AuthService::refresh(const std::string& refresh_token) {
    auto& connection = m_app.db.connection();
    AuthRepository repo(connection);
    const std::string hash = token_hash(refresh_token);
    db::Transaction tx(connection);
    const auto row = repo.find_refresh_token(hash);
    if (!row) {
        throw Unauthorized(kSessionEnded);
    }
    const std::string session_id = row->at("session_id");
    if (!row->at("rotated_at").is_null()) {
        // A rotated token came back: someone holds a copy. End the whole session.
        repo.revoke_session(session_id, "refresh token reused", clock::now_iso());
        tx.commit();
        throw Unauthorized(kSessionEnded);
    }
    if (!row->at("revoked_at").is_null() ||
        row->at("expires_at").get<std::int64_t>() <= clock::now_seconds() ||
        row->at("user_is_active").get<int>() != 1) {
        throw Unauthorized(kSessionEnded);
    }
    repo.mark_rotated(hash, clock::now_iso());
    const AuthUser user{row->at("user_id"), row->at("user_role"), row->at("user_facility_id"),
                        session_id};
    IssuedSession issued{issue_access_token(user), issue_refresh_token(session_id), nullptr};
    tx.commit();
    return issued;
}

void AuthService::logout(const std::optional<std::string>& refresh_token,
                         const std::optional<std::string>& access_token) {
    auto& connection = m_app.db.connection();
    AuthRepository repo(connection);
    std::optional<std::string> session_id;
    if (refresh_token) {
        if (const auto row = repo.find_refresh_token(token_hash(*refresh_token))) {
            session_id = row->at("session_id").get<std::string>();
        }
    } else if (access_token) {
        // An expired access token still names its session; only the signature must hold.
        if (const auto claims = m_app.signer.verify(*access_token, 0)) {
            session_id = claims->session_id;
        }
    }
    if (session_id) {
        repo.revoke_session(*session_id, "signed out", clock::now_iso());
    }
}

AuthUser AuthService::authenticate(const std::string& access_token) {
    const auto claims = m_app.signer.verify(access_token, clock::now_seconds());
    if (!claims) {
        throw Unauthorized("Invalid or expired token");
    }
    AuthRepository repo(m_app.db.connection());
    if (!repo.session_is_live(claims->session_id)) {
        throw Unauthorized(kSessionEnded);
    }
    return AuthUser{claims->user_id, claims->role, claims->facility_id, claims->session_id};
}

}  // namespace velkor::auth
