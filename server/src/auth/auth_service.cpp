/*
 * Runs the life of a sign-in session: login opens it, refresh extends it, logout ends it and
 * authenticate checks it for a request. Each session has short signed access tokens that carry its
 * id, and a chain of refresh tokens stored as hashes, each good for one exchange. Database changes
 * for login and refresh are made in a transaction, and m_events is told about an ended session
 * after its revocation is written.
 */
#include "auth/auth_service.hpp"

#include <set>

#include "auth/auth_repository.hpp"
#include "auth/passwords.hpp"
#include "shared/clock.hpp"
#include "shared/http_error.hpp"
#include "shared/ids.hpp"

namespace velkor::auth {

namespace {

// One text for every refused sign-in, so that answers do not reveal which accounts exist.
constexpr const char* kLoginRefused = "Invalid username, password or facility";
// Shared by the refusals of refresh and by authenticate when the session is gone.
constexpr const char* kSessionEnded = "Session expired or revoked; please sign in again";

}  // namespace

// Signs the user, role, facility and session id with an expiry of now plus the access lifetime.
// The same `now` is passed as the second argument, so both times come from one clock reading.
std::string AuthService::issue_access_token(const std::string& session_id,
                                            const LiveSession& session) {
    const auto now = clock::now_seconds();
    return m_signer.sign({session.user_id, std::string(role_name(session.role)),
                          session.facility_id, session_id, now + m_lifetimes.access_seconds},
                         now);
}

// Stores the hash and returns the plain token, which cannot be read back from the database later.
// login and refresh call this before committing their transaction.
std::string AuthService::issue_refresh_token(const std::string& session_id) {
    const std::string token = random_token();
    AuthRepository repo(m_database.connection());
    repo.add_refresh_token(token_hash(token), session_id, clock::now_iso(),
                           clock::now_seconds() + m_lifetimes.refresh_seconds);
    return token;
}

IssuedSession AuthService::login(const std::string& username, const std::string& password,
                                 const std::string& facility_id) {
    auto& connection = m_database.connection();
    AuthRepository repo(connection);
    auto account = repo.find_user_by_username(username);
    if (!account) {
        // The result is not used: the password is still put through a check before the refusal, so
        // that an unknown username is not turned away without one.
        verify_against_dummy(password);
        throw Unauthorized(kLoginRefused);
    }
    const bool password_ok = verify_password(account->password_hash, password);
    // The password is checked first, and a wrong password, an inactive account and a wrong
    // facility then share one answer.
    if (!password_ok || !account->is_active || account->facility_id != facility_id) {
        throw Unauthorized(kLoginRefused);
    }
    const std::string session_id = ids::new_id();
    db::Transaction tx(connection);
    repo.create_session(session_id, account->id, clock::now_iso());
    // Braced initialisers are evaluated left to right, so account is read for the access token
    // before it is moved into the result. Changing the field order could read a moved-from
    // account.
    IssuedSession issued{
        issue_access_token(session_id, {account->id, account->role, account->facility_id}),
        issue_refresh_token(session_id), std::move(account)};
    tx.commit();
    return issued;
}

IssuedSession AuthService::refresh(const std::string& refresh_token) {
    auto& connection = m_database.connection();
    AuthRepository repo(connection);
    const std::string hash = token_hash(refresh_token);
    // Opened before the token is looked up, so the checks, the rotation and the new token belong
    // to one transaction.
    db::Transaction tx(connection);
    const auto token = repo.find_refresh_token(hash);
    if (!token) {
        throw Unauthorized(kSessionEnded);
    }
    if (token->rotated) {
        // A rotated token came back: someone holds a copy. End the whole session.
        repo.revoke_session(token->session_id, "refresh token reused", clock::now_iso());
        // Committed before the throw; leaving without it would lose the revocation just written.
        tx.commit();
        m_events.end_session(token->session_id);
        throw Unauthorized(kSessionEnded);
    }
    const auto session = repo.find_live_session(token->session_id);
    // A token is refused from the very second it expires: with expires_at 1000, it works at 999
    // and not at 1000.
    if (!session || token->expires_at <= clock::now_seconds()) {
        throw Unauthorized(kSessionEnded);
    }
    // The old token is marked and its successor added in the same transaction, so a failure in
    // between does not leave the client with a used token and no replacement.
    repo.mark_rotated(hash, clock::now_iso());
    IssuedSession issued{issue_access_token(token->session_id, *session),
                         issue_refresh_token(token->session_id), std::nullopt};
    tx.commit();
    return issued;
}

void AuthService::logout(const std::optional<std::string>& refresh_token,
                         const std::optional<std::string>& access_token) {
    AuthRepository repo(m_database.connection());
    // Both tokens usually name the same session; the set makes sure it is revoked and announced
    // once.
    std::set<std::string> sessions;
    if (refresh_token) {
        if (const auto token = repo.find_refresh_token(token_hash(*refresh_token))) {
            sessions.insert(token->session_id);
        }
    }
    if (access_token) {
        // An expired access token still names its session; only the signature must hold.
        if (const auto claims = m_signer.verify(*access_token, 0)) {
            sessions.insert(claims->session_id);
        }
    }
    for (const auto& session_id : sessions) {
        repo.revoke_session(session_id, "signed out", clock::now_iso());
        m_events.end_session(session_id);
    }
}

// Checks the token against the current time first, then requires its session to be live and to
// belong to the same user. Role and facility are taken from the session found, not from the
// token's claims, so the values signed earlier do not decide access.
AuthUser AuthService::authenticate(const std::string& access_token) {
    const auto claims = m_signer.verify(access_token, clock::now_seconds());
    if (!claims) {
        throw Unauthorized("Invalid or expired token");
    }
    const auto session = m_sessions.find(claims->session_id);
    if (!session || session->user_id != claims->user_id) {
        throw Unauthorized(kSessionEnded);
    }
    return AuthUser{session->user_id, session->role, session->facility_id, claims->session_id,
                    claims->expires_at};
}

// Uses the same lookup as authenticate but no token, so it tells whether the session has ended and
// nothing about token expiry.
bool AuthService::session_is_live(const std::string& session_id) {
    return m_sessions.find(session_id).has_value();
}

}  // namespace velkor::auth
