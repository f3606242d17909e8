#include "queue/token_repository.hpp"

#include <iterator>

#include "db/json_text.hpp"

namespace velkor::queue {

namespace {

constexpr const char* kStateColumns =
    "SELECT t.id AS token_id, v.id AS visit_id, v.department_id, t.token_date, t.token_status,"
    " v.visit_status FROM opd_visits v JOIN opd_tokens t ON t.visit_id = v.id";

std::optional<TokenState> state_of(const std::optional<db::Json>& row) {
    if (!row) {
        return std::nullopt;
    }
    return TokenState{
        row->at("token_id").get<std::string>(),
        row->at("visit_id").get<std::string>(),
        row->at("department_id").get<std::string>(),
        row->at("token_date").get<std::string>(),
        token_status_from(row->at("token_status").get<std::string>()).value_or(TokenStatus::Done),
        visit_status_from(row->at("visit_status").get<std::string>())
            .value_or(VisitStatus::Completed),
    };
}

}  // namespace

void TokenRepository::write_live_queue(std::string& out, const std::string& facility_id,
                                       const std::string& department_id, const std::string& day) {
    // The columns in the order nlohmann-json sorts the members of a queue row, so that the
    // answer is the one a JSON object per row gave; `is_priority` (4) is a flag.
    db::JsonText json(out);
    static constexpr const char* kKeys[] = {
        "created_at",   "department_id", "doctor_name", "first_name", "is_priority",
        "last_name",    "mrn",           "patient_id",  "token_id",   "token_number",
        "token_status", "visit_id",      "visit_status"};
    constexpr int kPriority = 4;
    out.push_back('[');
    bool first_row = true;
    m_db.each_row(
        "SELECT v.created_at, v.department_id, u.name, COALESCE(p.first_name, ''),"
        " t.is_priority, COALESCE(p.last_name, ''), COALESCE(p.mrn, ''), v.patient_id, t.id,"
        " t.token_number, t.token_status, v.id, v.visit_status"
        " FROM opd_visits v JOIN opd_tokens t ON t.visit_id = v.id"
        " JOIN patients p ON p.id = v.patient_id"
        " LEFT JOIN staff_users u ON u.id = v.doctor_id"
        " WHERE v.facility_id = ? AND v.department_id = ? AND t.token_date = ?"
        " AND v.visit_status IN ('WAITING', 'IN_PROGRESS')"
        " ORDER BY (t.token_status = 'WAITING' AND t.is_priority = 1) DESC,"
        " COALESCE(t.queue_place, t.token_number), t.token_number",
        {facility_id, department_id, day}, [&](const db::RowView& row) {
            json.raw(first_row ? "{" : ",{");
            first_row = false;
            for (int column = 0; column < static_cast<int>(std::size(kKeys)); ++column) {
                json.key(kKeys[column], column == 0);
                if (column == kPriority) {
                    json.boolean(row.integer(column) == 1);
                } else {
                    json.column(row, column);
                }
            }
            json.raw("}");
            return true;
        });
    out.push_back(']');
}

std::int64_t TokenRepository::earlier_unfinished(const std::string& facility_id,
                                                 const std::string& department_id,
                                                 const std::string& day) {
    return m_db
        .query_one(
            "SELECT count(*) AS n FROM opd_visits v JOIN opd_tokens t ON t.visit_id = v.id"
            " WHERE v.facility_id = ? AND v.department_id = ? AND t.token_date < ?"
            " AND v.visit_status IN ('WAITING', 'IN_PROGRESS')",
            {facility_id, department_id, day})
        ->at("n")
        .get<std::int64_t>();
}

std::optional<TokenState> TokenRepository::find_token(const std::string& facility_id,
                                                      const std::string& token_id) {
    return state_of(
        m_db.query_one(std::string(kStateColumns) + " WHERE v.facility_id = ? AND t.id = ?",
                       {facility_id, token_id}));
}

std::optional<TokenState> TokenRepository::find_visit(const std::string& facility_id,
                                                      const std::string& visit_id) {
    return state_of(
        m_db.query_one(std::string(kStateColumns) + " WHERE v.facility_id = ? AND v.id = ?",
                       {facility_id, visit_id}));
}

bool TokenRepository::call(const TokenState& token, const std::string& now) {
    if (m_db.run("UPDATE opd_tokens SET token_status = 'CALLED' WHERE id = ?"
                 " AND token_status = 'WAITING'",
                 {token.token_id}) != 1) {
        return false;
    }
    m_db.run("UPDATE opd_visits SET visit_status = 'IN_PROGRESS', updated_at = ? WHERE id = ?",
             {now, token.visit_id});
    return true;
}

bool TokenRepository::requeue(const TokenState& token, const std::string& now) {
    if (m_db.run("UPDATE opd_tokens SET token_status = 'WAITING', is_priority = 0,"
                 " queue_place = (SELECT MAX(COALESCE(queue_place, token_number)) + 1"
                 " FROM opd_tokens WHERE department_id = ? AND token_date = ?)"
                 " WHERE id = ? AND token_status = 'CALLED'",
                 {token.department_id, token.token_date, token.token_id}) != 1) {
        return false;
    }
    m_db.run("UPDATE opd_visits SET visit_status = 'WAITING', updated_at = ? WHERE id = ?",
             {now, token.visit_id});
    return true;
}

bool TokenRepository::set_priority(const TokenState& token, bool priority) {
    return m_db.run(
               "UPDATE opd_tokens SET is_priority = ? WHERE id = ? AND token_status = "
               "'WAITING'",
               {static_cast<std::int64_t>(priority ? 1 : 0), token.token_id}) == 1;
}

bool TokenRepository::set_visit_status(const TokenState& visit, VisitStatus to,
                                       std::optional<TokenStatus> token_to,
                                       const std::string& now) {
    if (m_db.run("UPDATE opd_visits SET visit_status = ?, updated_at = ? WHERE id = ?"
                 " AND visit_status = ?",
                 {to_string(to), now, visit.visit_id, to_string(visit.visit_status)}) != 1) {
        return false;
    }
    if (token_to) {
        m_db.run("UPDATE opd_tokens SET token_status = ? WHERE id = ?",
                 {to_string(*token_to), visit.token_id});
    }
    return true;
}

}  // namespace velkor::queue
