#include "staff/staff_repository.hpp"

namespace velkor::staff {

namespace {

std::string select_staff() {
    return "SELECT " + db::columns<StaffUser>() +
           " FROM staff_users u LEFT JOIN departments d ON d.id = u.department_id";
}

}  // namespace

std::vector<StaffUser> StaffRepository::list(const std::string& facility_id,
                                             const StaffFilter& filter) {
    std::string sql = select_staff() + " WHERE u.facility_id = ?";
    db::Params params{facility_id};
    if (filter.role) {
        sql += " AND u.role = ?";
        params.emplace_back(std::string(role_name(*filter.role)));
    }
    if (filter.is_active) {
        sql += " AND u.is_active = ?";
        params.emplace_back(static_cast<std::int64_t>(*filter.is_active));
    }
    return db::select<StaffUser>(m_db, sql + " ORDER BY u.name, u.id", params);
}

std::optional<StaffUser> StaffRepository::find(const std::string& facility_id,
                                               const std::string& id) {
    return db::select_one<StaffUser>(m_db, select_staff() + " WHERE u.facility_id = ? AND u.id = ?",
                                     {facility_id, id});
}

bool StaffRepository::email_taken(const std::string& email, const std::string& except_id) {
    return m_db
        .query_one(
            "SELECT 1 AS taken FROM staff_users WHERE (username = ? COLLATE NOCASE"
            " OR email = ? COLLATE NOCASE) AND id <> ?",
            {email, email, except_id})
        .has_value();
}

std::int64_t StaffRepository::other_active_admins(const std::string& facility_id,
                                                  const std::string& except_id) {
    const auto others = m_db.query_one(
        "SELECT COUNT(*) AS n FROM staff_users WHERE facility_id = ? AND role = 'ADMIN'"
        " AND is_active = 1 AND id <> ?",
        {facility_id, except_id});
    return others->at("n").get<std::int64_t>();
}

void StaffRepository::insert(const std::string& id, const std::string& facility_id,
                             const std::string& email, const std::string& name,
                             const std::string& role, const std::string& password_hash,
                             const std::string& created_at) {
    m_db.run(
        "INSERT INTO staff_users (id, facility_id, username, email, name, role, is_active,"
        " password_hash, created_at) VALUES (?, ?, ?, ?, ?, ?, 1, ?, ?)",
        {id, facility_id, email, email, name, role, password_hash, created_at});
}

void StaffRepository::update(const std::string& id, const std::string& name,
                             const std::string& email, const std::string& role, bool is_active) {
    m_db.run("UPDATE staff_users SET name = ?, email = ?, role = ?, is_active = ? WHERE id = ?",
             {name, email, role, static_cast<std::int64_t>(is_active), id});
}

void StaffRepository::set_password_hash(const std::string& id, const std::string& password_hash) {
    m_db.run("UPDATE staff_users SET password_hash = ? WHERE id = ?", {password_hash, id});
}

void StaffRepository::set_opd_fee(const std::string& id, std::int64_t paise) {
    m_db.run("UPDATE staff_users SET opd_fee_paise = ? WHERE id = ?", {paise, id});
}

void StaffRepository::end_sessions(const std::string& user_id, const std::string& reason,
                                   const std::string& now) {
    m_db.run(
        "UPDATE sessions SET revoked_at = ?, revoke_reason = ? WHERE user_id = ? AND revoked_at IS "
        "NULL",
        {now, reason, user_id});
}

}  // namespace velkor::staff
