/*
 * Reads the facility catalogues and turns database rows into the JSON that endpoints answer with.
 * Each department or staff read builds its SQL with bound parameters, runs it on the borrowed
 * connection and passes the rows through a record helper, which reshapes stored integers into
 * booleans and rupees. Facility rows go out as they are. The free function at the end uses a
 * facility's offset to find its current calendar date.
 */
#include "admin/admin_repository.hpp"

namespace velkor::admin {

namespace {

// The flag is stored as an integer, so 1 becomes true and any other number false. The row is taken
// by value so that callers can move it in and get the same object back changed.
db::Json department_record(db::Json row) {
    row["is_active"] = row["is_active"].get<int>() == 1;
    return row;
}

// Money is kept in paise; answers carry rupees.
db::Json staff_record(db::Json row) {
    row["is_active"] = row["is_active"].get<int>() == 1;
    // Copied out before the erase below, so the value outlives its key. A null fee stays null and
    // is not turned into 0; 50050 paise becomes 500.5.
    const auto paise = row["opd_fee_paise"];
    row["opd_fee"] =
        paise.is_null() ? db::Json(nullptr) : db::Json(paise.get<std::int64_t>() / 100.0);
    row.erase("opd_fee_paise");
    return row;
}

// The left join keeps staff who have no department, with a null department_name. Callers append
// their own WHERE with the `u.` alias.
constexpr const char* kStaffColumns =
    "SELECT u.id, u.facility_id, u.username, u.email, u.name, u.role, u.is_active,"
    " u.department_id, d.name AS department_name, u.opd_fee_paise"
    " FROM staff_users u LEFT JOIN departments d ON d.id = u.department_id";

}  // namespace

std::optional<db::Json> AdminRepository::find_facility(const std::string& id) {
    return m_db.query_one(
        "SELECT id, name, city, type, address, utc_offset_minutes FROM facilities WHERE id = ?",
        {id});
}

// The comparison yields 1 or 0, so sorting it in descending order puts the demo facility first;
// the id then settles equal creation times.
std::optional<db::Json> AdminRepository::default_facility() {
    return m_db.query_one(
        "SELECT id, name, city, type, address, utc_offset_minutes FROM facilities"
        " ORDER BY id = 'velkor-demo' DESC, created_at, id LIMIT 1");
}

std::vector<db::Json> AdminRepository::departments(const std::string& facility_id,
                                                   const std::optional<bool>& is_active) {
    db::Params params{facility_id};
    std::string sql =
        "SELECT id, facility_id, name, specialty, is_active FROM departments WHERE facility_id = ?";
    if (is_active) {
        sql += " AND is_active = ?";
        // Appended in the same step as its placeholder, because parameters are bound by position.
        params.emplace_back(static_cast<std::int64_t>(*is_active));
    }
    std::vector<db::Json> rows;
    for (auto& row : m_db.query(sql + " ORDER BY name, id", params)) {
        rows.push_back(department_record(std::move(row)));
    }
    return rows;
}

std::optional<db::Json> AdminRepository::find_department(const std::string& facility_id,
                                                         const std::string& id) {
    auto row = m_db.query_one(
        "SELECT id, facility_id, name, specialty, is_active FROM departments"
        " WHERE facility_id = ? AND id = ?",
        {facility_id, id});
    if (!row) {
        return std::nullopt;
    }
    return department_record(std::move(*row));
}

std::vector<db::Json> AdminRepository::staff_users(const std::string& facility_id,
                                                   const std::optional<std::string>& role,
                                                   const std::optional<bool>& is_active) {
    db::Params params{facility_id};
    std::string sql = std::string(kStaffColumns) + " WHERE u.facility_id = ?";
    if (role) {
        sql += " AND u.role = ?";
        params.emplace_back(*role);
    }
    if (is_active) {
        sql += " AND u.is_active = ?";
        params.emplace_back(static_cast<std::int64_t>(*is_active));
    }
    std::vector<db::Json> rows;
    for (auto& row : m_db.query(sql + " ORDER BY u.name, u.id", params)) {
        rows.push_back(staff_record(std::move(row)));
    }
    return rows;
}

std::optional<db::Json> AdminRepository::find_staff_user(const std::string& facility_id,
                                                         const std::string& id) {
    auto row = m_db.query_one(std::string(kStaffColumns) + " WHERE u.facility_id = ? AND u.id = ?",
                              {facility_id, id});
    if (!row) {
        return std::nullopt;
    }
    return staff_record(std::move(*row));
}

}  // namespace velkor::admin

#include <chrono>

#include "shared/clock.hpp"

namespace velkor::admin {

std::string facility_today(db::Connection& connection, const std::string& facility_id) {
    const auto row = connection.query_one("SELECT utc_offset_minutes FROM facilities WHERE id = ?",
                                          {facility_id});
    // India's offset of 330 minutes, for example, makes 20:00 UTC already 01:30 of the next day.
    const int offset = row ? row->at("utc_offset_minutes").get<int>() : 0;
    return clock::local_date(std::chrono::system_clock::now(), offset);
}

}  // namespace velkor::admin
