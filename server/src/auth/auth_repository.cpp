/*
 * Holds the SQL behind sign-in and turns rows into typed records. A session belongs to a user, and
 * refresh tokens belong to a session; they are stored by hash and stay in the table after use,
 * marked as rotated. Apart from the live-session lookup, the finders report state such as
 * inactive, expired or revoked and leave the decision to the caller. No method opens a
 * transaction, so a caller that needs several writes to stand together must open one.
 */
#include "auth/auth_repository.hpp"

namespace velkor::auth {

namespace {

// The table's CHECK admits only known roles; anything else would be refused as a nurse's.
Role role_of(const db::Json& value) {
    return parse_role(value.get<std::string>()).value_or(Role::Nurse);
}

}  // namespace

// Searches by username alone. The facility and the active flag are returned, not filtered on, so
// the caller must check both before it accepts the account.
std::optional<StaffAccount> AuthRepository::find_user_by_username(const std::string& username) {
    const auto row = m_db.query_one(
        "SELECT id, facility_id, username, email, name, role, is_active, password_hash"
        " FROM staff_users WHERE username = ?",
        {username});
    if (!row) {
        return std::nullopt;
    }
    // The email column may be NULL, which becomes nullopt.
    const auto& email = row->at("email");
    return StaffAccount{row->at("id"),
                        row->at("facility_id"),
                        row->at("username"),
                        email.is_string() ? std::optional(email.get<std::string>()) : std::nullopt,
                        row->at("name"),
                        role_of(row->at("role")),
                        row->at("is_active").get<int>() == 1,
                        row->at("password_hash")};
}

void AuthRepository::create_session(const std::string& session_id, const std::string& user_id,
                                    const std::string& now) {
    m_db.run("INSERT INTO sessions (id, user_id, created_at) VALUES (?, ?, ?)",
             {session_id, user_id, now});
}

// Takes the token's hash, never the token. `now` is text for the record, while `expires_at` is a
// number that the caller compares with the clock in seconds.
void AuthRepository::add_refresh_token(const std::string& hash, const std::string& session_id,
                                       const std::string& now, std::int64_t expires_at) {
    m_db.run(
        "INSERT INTO refresh_tokens (token_hash, session_id, created_at, expires_at)"
        " VALUES (?, ?, ?, ?)",
        {hash, session_id, now, expires_at});
}

std::optional<RefreshTokenRecord> AuthRepository::find_refresh_token(const std::string& hash) {
    // Rotated, expired and revoked tokens are found too, because the caller must tell a reused
    // token from an unknown one. The inner joins make a token without a session or account count
    // as not found.
    const auto row = m_db.query_one(
        "SELECT t.session_id, t.expires_at, t.rotated_at, s.revoked_at,"
        " u.is_active AS user_is_active"
        " FROM refresh_tokens t JOIN sessions s ON s.id = t.session_id"
        " JOIN staff_users u ON u.id = s.user_id WHERE t.token_hash = ?",
        {hash});
    if (!row) {
        return std::nullopt;
    }
    // For rotation and revocation only the fact matters here, so a set timestamp becomes true.
    return RefreshTokenRecord{row->at("session_id"), row->at("expires_at"),
                              !row->at("rotated_at").is_null(), !row->at("revoked_at").is_null(),
                              row->at("user_is_active").get<int>() == 1};
}

// The row is kept, not deleted; a later lookup of the same hash then shows that the token was
// already used.
void AuthRepository::mark_rotated(const std::string& hash, const std::string& now) {
    m_db.run("UPDATE refresh_tokens SET rotated_at = ? WHERE token_hash = ?", {now, hash});
}

void AuthRepository::revoke_session(const std::string& session_id, const std::string& reason,
                                    const std::string& now) {
    // The revoked_at condition keeps the first time and reason: signing out of a session already
    // ended for token reuse changes nothing.
    m_db.run(
        "UPDATE sessions SET revoked_at = ?, revoke_reason = ? WHERE id = ? AND revoked_at IS NULL",
        {now, reason, session_id});
}

std::optional<LiveSession> AuthRepository::find_live_session(const std::string& session_id) {
    // Role and facility come from the account row, so a change there shows at the next lookup
    // without a new sign-in.
    const auto row = m_db.query_one(
        "SELECT u.id, u.role, u.facility_id FROM sessions s JOIN staff_users u ON u.id = s.user_id"
        " WHERE s.id = ? AND s.revoked_at IS NULL AND u.is_active = 1",
        {session_id});
    if (!row) {
        return std::nullopt;
    }
    return LiveSession{row->at("id"), role_of(row->at("role")), row->at("facility_id")};
}

}  // namespace velkor::auth
