/*
 * Reads and writes visits together with their queue tokens. Reads of whole visits share one SELECT
 * and one row conversion, while listing and counting share one WHERE builder, so a page and its
 * total follow the same filter. Numbering a token and inserting the visit are separate calls that
 * the caller must put in one transaction. Facility ids are part of the read conditions, which
 * keeps the visits of facilities apart.
 */
#include "opd/visit_repository.hpp"

namespace velkor::opd {

namespace {

// Callers append their own WHERE. The left joins keep a visit that has no doctor or token, with
// nulls in those columns; a plain join there would hide it.
constexpr const char* kVisitColumns =
    "SELECT v.id, v.id AS visit_id, v.patient_id, v.department_id, d.name AS department_name,"
    " v.doctor_id, u.name AS doctor_name, v.visit_date, v.visit_status, v.created_at, v.updated_at,"
    " t.id AS token_id, t.token_number, t.token_status, t.is_priority,"
    " p.first_name, p.last_name, p.mrn"
    " FROM opd_visits v"
    " JOIN patients p ON p.id = v.patient_id"
    " JOIN departments d ON d.id = v.department_id"
    " LEFT JOIN staff_users u ON u.id = v.doctor_id"
    " LEFT JOIN opd_tokens t ON t.visit_id = v.id";

// The flag is stored as a number and handed out as a boolean. It stays null when the visit has no
// token.
db::Json record(db::Json row) {
    if (row["is_priority"].is_number()) {
        row["is_priority"] = row["is_priority"].get<int>() == 1;
    }
    return row;
}

// Each condition is added together with its value, so placeholders and `params` stay in the same
// order. A status and a date give " WHERE v.facility_id = ? AND v.visit_status = ? AND
// v.visit_date = ?" with three values. Filter values never enter the SQL text itself.
std::string where(const std::string& facility_id, const VisitFilter& filter, db::Params& params) {
    std::string sql = " WHERE v.facility_id = ?";
    params.emplace_back(facility_id);
    auto add = [&](const std::optional<std::string>& value, const char* condition) {
        if (!value) {
            return;
        }
        sql += condition;
        params.emplace_back(*value);
    };
    add(filter.patient_id, " AND v.patient_id = ?");
    add(filter.department_id, " AND v.department_id = ?");
    add(filter.status, " AND v.visit_status = ?");
    add(filter.date, " AND v.visit_date = ?");
    return sql;
}

}  // namespace

std::int64_t VisitRepository::next_token_number(const std::string& department_id,
                                                const std::string& date) {
    // MAX over no rows is null, which COALESCE turns into 0, so the first token of the day is 1;
    // after 7 comes 8. An aggregate query returns a row even then, so the result can be
    // dereferenced. Nothing is reserved here: the number is taken only once insert has stored it.
    return m_db
        .query_one(
            "SELECT COALESCE(MAX(token_number), 0) + 1 AS next FROM opd_tokens"
            " WHERE department_id = ? AND token_date = ?",
            {department_id, date})
        ->at("next")
        .get<std::int64_t>();
}

void VisitRepository::insert(const NewVisit& visit, std::int64_t token_number) {
    m_db.run(
        "INSERT INTO opd_visits (id, facility_id, patient_id, department_id, doctor_id, visit_date,"
        " visit_status, created_by, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {visit.id, visit.facility_id, visit.patient_id, visit.department_id,
         db::text_or_null(visit.doctor_id), visit.visit_date, visit.status, visit.created_by,
         visit.created_at, visit.created_at});
    // token_date gets the visit date, the same day next_token_number searches. A visit that
    // doesn't start as WAITING gets a token that is already DONE, so it doesn't wait in the queue.
    m_db.run(
        "INSERT INTO opd_tokens (id, visit_id, department_id, token_date, token_number, "
        "token_status,"
        " created_at) VALUES (?, ?, ?, ?, ?, ?, ?)",
        {visit.token_id, visit.id, visit.department_id, visit.visit_date, token_number,
         std::string(visit.status == "WAITING" ? "WAITING" : "DONE"), visit.created_at});
}

std::optional<db::Json> VisitRepository::find(const std::string& facility_id,
                                              const std::string& id) {
    // A visit of another facility looks the same as one that doesn't exist.
    auto row = m_db.query_one(std::string(kVisitColumns) + " WHERE v.facility_id = ? AND v.id = ?",
                              {facility_id, id});
    if (!row) {
        return std::nullopt;
    }
    return record(std::move(*row));
}

std::vector<db::Json> VisitRepository::list(const std::string& facility_id,
                                            const VisitFilter& filter) {
    db::Params params;
    const std::string sql = std::string(kVisitColumns) + where(facility_id, filter, params) +
                            " ORDER BY v.created_at DESC, v.rowid DESC LIMIT ? OFFSET ?";
    // Added after where() has filled `params`, because LIMIT and OFFSET are the last placeholders.
    params.emplace_back(static_cast<std::int64_t>(filter.limit));
    params.emplace_back(static_cast<std::int64_t>(filter.offset));
    std::vector<db::Json> rows;
    for (auto& row : m_db.query(sql, params)) {
        rows.push_back(record(std::move(row)));
    }
    return rows;
}

std::int64_t VisitRepository::count(const std::string& facility_id, const VisitFilter& filter) {
    db::Params params;
    // The alias `v` is needed by the conditions from where(). Limit and offset are left out, so
    // this counts the matches on all pages.
    const std::string sql =
        "SELECT COUNT(*) AS total FROM opd_visits v" + where(facility_id, filter, params);
    return m_db.query_one(sql, params)->at("total").get<std::int64_t>();
}

std::vector<db::Json> VisitRepository::timeline_events(const std::string& facility_id,
                                                       const std::string& patient_id) {
    // Joining text to null gives null in SQL, so a visit without a token is still listed but has a
    // null summary.
    return m_db.query(
        "SELECT v.id, 'OPD_VISIT' AS type, v.created_at AS event_date, d.name AS ref_id,"
        " 'Token #' || t.token_number AS summary, v.visit_status AS status"
        " FROM opd_visits v JOIN departments d ON d.id = v.department_id"
        " LEFT JOIN opd_tokens t ON t.visit_id = v.id"
        " WHERE v.facility_id = ? AND v.patient_id = ? ORDER BY v.created_at DESC",
        {facility_id, patient_id});
}

}  // namespace velkor::opd
