#include "auth/auth_repository.hpp"

namespace velkor::auth {

std::optional<db::Json> AuthRepository::find_user_by_username(const std::string& username) {
    return m_db.query_one(
        "SELECT id, facility_id, username, email, name, role, is_active, password_hash"
        " FROM staff_users WHERE username = ?",
        {username});
}

void AuthRepository::create_session(const std::string& session_id, const std::string& user_id,
                                    const std::string& now) {
    m_db.run("INSERT INTO sessions (id, user_id, created_at) VALUES (?, ?, ?)",
             {session_id, user_id, now});
}

void AuthRepository::add_refresh_token(const std::string& hash, const std::string& session_id,
                                       const std::string& now, std::int64_t expires_at) {
    m_db.run(
        "INSERT INTO refresh_tokens (token_hash, session_id, created_at, expires_at) VALUES (?, ?, "
        "?, ?)",
        {hash, session_id, now, expires_at});
}

std::optional<db::Json> AuthRepository::find_refresh_token(const std::string& hash) {
    return m_db.query_one(
        "SELECT t.session_id, t.expires_at, t.rotated_at, s.revoked_at,"
        " u.id AS user_id, u.role AS user_role, u.facility_id AS user_facility_id,"
        " u.is_active AS user_is_active"
        " FROM refresh_tokens t JOIN sessions s ON s.id = t.session_id"
        " JOIN staff_users u ON u.id = s.user_id WHERE t.token_hash = ?",
        {hash});
}

void AuthRepository::mark_rotated(const std::string& hash, const std::string& now) {
    m_db.run("UPDATE refresh_tokens SET rotated_at = ? WHERE token_hash = ?", {now, hash});
}

void AuthRepository::revoke_session(const std::string& session_id, const std::string& reason,
                                    const std::string& now) {
    m_db.run(
        "UPDATE sessions SET revoked_at = ?, revoke_reason = ? WHERE id = ? AND revoked_at IS NULL",
        {now, reason, session_id});
}

bool AuthRepository::session_is_live(const std::string& session_id) {
    return m_db
        .query_one(
            "SELECT 1 AS live FROM sessions s JOIN staff_users u ON u.id = s.user_id"
            " WHERE s.id = ? AND s.revoked_at IS NULL AND u.is_active = 1",
            {session_id})
        .has_value();
}

}  // namespace velkor::auth
