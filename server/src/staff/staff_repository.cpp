#include "staff/staff_repository.hpp"

namespace velkor::staff {

namespace {

constexpr const char* kColumns =
    "SELECT u.id, u.facility_id, u.username, u.email, u.name, u.role, u.is_active,"
    " u.department_id, d.name AS department_name, u.opd_fee_paise"
    " FROM staff_users u LEFT JOIN departments d ON d.id = u.department_id";

std::optional<std::string> optional_text(const db::Json& value) {
    return value.is_string() ? std::optional(value.get<std::string>()) : std::nullopt;
}

StaffUser from_row(const db::Json& row) {
    const auto& fee = row.at("opd_fee_paise");
    return StaffUser{
        .id = row.at("id"),
        .facility_id = row.at("facility_id"),
        .username = row.at("username"),
        .email = optional_text(row.at("email")),
        .name = row.at("name"),
        // The table's CHECK admits only known roles.
        .role = parse_role(row.at("role").get<std::string>()).value_or(Role::Nurse),
        .is_active = row.at("is_active").get<int>() == 1,
        .department_id = optional_text(row.at("department_id")),
        .department_name = optional_text(row.at("department_name")),
        .opd_fee_paise = fee.is_number() ? std::optional(fee.get<std::int64_t>()) : std::nullopt,
    };
}

}  // namespace

std::vector<StaffUser> StaffRepository::list(const std::string& facility_id,
                                             const StaffFilter& filter) {
    std::string sql = std::string(kColumns) + " WHERE u.facility_id = ?";
    db::Params params{facility_id};
    if (filter.role) {
        sql += " AND u.role = ?";
        params.emplace_back(std::string(role_name(*filter.role)));
    }
    if (filter.is_active) {
        sql += " AND u.is_active = ?";
        params.emplace_back(static_cast<std::int64_t>(*filter.is_active));
    }
    std::vector<StaffUser> users;
    for (const auto& row : m_db.query(sql + " ORDER BY u.name, u.id", params)) {
        users.push_back(from_row(row));
    }
    return users;
}

std::optional<StaffUser> StaffRepository::find(const std::string& facility_id,
                                               const std::string& id) {
    const auto row = m_db.query_one(std::string(kColumns) + " WHERE u.facility_id = ? AND u.id = ?",
                                    {facility_id, id});
    return row ? std::optional(from_row(*row)) : std::nullopt;
}

}  // namespace velkor::staff
