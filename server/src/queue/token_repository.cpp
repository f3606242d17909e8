/*
 * Holds the SQL that reads the queue and moves tokens and visits between states. Reads join each
 * visit to its token and are limited to a facility. Writes take a TokenState from an earlier read
 * and begin with an UPDATE conditional on the current status; its row count decides whether the
 * change applied. Those that touch both tables issue two statements, so the caller must wrap them
 * in a transaction.
 */
#include "queue/token_repository.hpp"

namespace velkor::queue {

namespace {

// The inner join drops visits that have no token. The conditions below rely on the aliases v and
// t.
constexpr const char* kTokens = " FROM opd_visits v JOIN opd_tokens t ON t.visit_id = v.id";

// The condition is pasted into the SQL, so it must be fixed text; values belong in params, in the
// order of the question marks.
std::optional<TokenState> token_where(db::Connection& connection, const std::string& condition,
                                      const db::Params& params) {
    return db::select_one<TokenState>(
        connection, "SELECT " + db::columns<TokenState>() + kTokens + " WHERE " + condition,
        params);
}

}  // namespace

std::string TokenRepository::live_queue_json(const std::string& facility_id,
                                             const std::string& department_id,
                                             const std::string& day) {
    // Priority lifts a token only while it waits; once called, it sorts by place again. If token 2
    // was missed and given place 6, it comes after token 5, and on a tie with token number 6 the
    // lower number, 2, goes first. The LEFT JOIN keeps visits that have no matching doctor.
    static const std::string kSql =
        "SELECT " + db::columns<QueueRow>() + kTokens +
        " JOIN patients p ON p.id = v.patient_id"
        " LEFT JOIN staff_users u ON u.id = v.doctor_id"
        " WHERE v.facility_id = ? AND v.department_id = ? AND t.token_date = ?"
        " AND v.visit_status IN ('WAITING', 'IN_PROGRESS')"
        " ORDER BY (t.token_status = 'WAITING' AND t.is_priority = 1) DESC,"
        " COALESCE(t.queue_place, t.token_number), t.token_number";
    return db::select_json<QueueRow>(m_db, kSql, {facility_id, department_id, day});
}

std::int64_t TokenRepository::earlier_unfinished(const std::string& facility_id,
                                                 const std::string& department_id,
                                                 const std::string& day) {
    // A count without GROUP BY yields one row even when nothing matches, so the result is
    // dereferenced without a test.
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
    return token_where(m_db, "v.facility_id = ? AND t.id = ?", {facility_id, token_id});
}

std::optional<TokenState> TokenRepository::find_visit(const std::string& facility_id,
                                                      const std::string& visit_id) {
    return token_where(m_db, "v.facility_id = ? AND v.id = ?", {facility_id, visit_id});
}

bool TokenRepository::call(const TokenState& token, const std::string& now) {
    // The token's UPDATE acts as the gate: of two simultaneous calls only one finds it WAITING,
    // and the visit is touched only after that succeeds.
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
    // The new place is one past the highest of the department's day, counting finished tokens too.
    // With numbers 1 to 5 and no earlier requeue, a missed token 2 gets 6, and a missed token 3
    // after it gets 7. Priority is cleared, or the token would return to the head of the queue at
    // once.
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
    // The flag is stored as 1 or 0 because the queue's ORDER BY compares it with 1.
    return m_db.run(
               "UPDATE opd_tokens SET is_priority = ? WHERE id = ? AND token_status = "
               "'WAITING'",
               {static_cast<std::int64_t>(priority ? 1 : 0), token.token_id}) == 1;
}

bool TokenRepository::set_visit_status(const TokenState& visit, VisitStatus to,
                                       std::optional<TokenStatus> token_to,
                                       const std::string& now) {
    // Matching on the status the caller read makes its check of the move hold at the moment of
    // writing.
    if (m_db.run("UPDATE opd_visits SET visit_status = ?, updated_at = ? WHERE id = ?"
                 " AND visit_status = ?",
                 {to_string(to), now, visit.visit_id, to_string(visit.visit_status)}) != 1) {
        return false;
    }
    // No status condition is needed here, since the visit's UPDATE has already decided who wins.
    // Without a token status, as for IN_PROGRESS, the token row stays untouched.
    if (token_to) {
        m_db.run("UPDATE opd_tokens SET token_status = ? WHERE id = ?",
                 {to_string(*token_to), visit.token_id});
    }
    return true;
}

}  // namespace velkor::queue
