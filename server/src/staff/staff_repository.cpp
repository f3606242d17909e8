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

}  // namespace velkor::staff
