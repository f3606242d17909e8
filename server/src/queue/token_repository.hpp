#pragma once

#include <optional>
#include <string>
#include <vector>

#include "db/database.hpp"
#include "queue/queue_records.hpp"

namespace velkor::queue {

// SQL of the queue: the live visits of a department in queue order, and the token and visit
// status changes. Changes are conditional on the state they start from and return whether they
// applied, so two people acting on one token at once cannot both succeed.
class TokenRepository final {
  public:
    explicit TokenRepository(db::Connection& connection) : m_db(connection) {}

    // The live tokens of one day (the facility's) as the JSON array of their rows, written
    // straight from the rows: waiting priority tokens first, then by place (token number, or
    // later once missed).
    std::string live_queue_json(const std::string& facility_id, const std::string& department_id,
                                const std::string& day);
    // Visits of earlier days still waiting or in progress: never part of the day's queue.
    std::int64_t earlier_unfinished(const std::string& facility_id,
                                    const std::string& department_id, const std::string& day);
    std::optional<TokenState> find_token(const std::string& facility_id,
                                         const std::string& token_id);
    std::optional<TokenState> find_visit(const std::string& facility_id,
                                         const std::string& visit_id);

    bool call(const TokenState& token, const std::string& now);
    // Back to waiting, behind every token of its department's day.
    bool requeue(const TokenState& token, const std::string& now);
    bool set_priority(const TokenState& token, bool priority);
    bool set_visit_status(const TokenState& visit, VisitStatus to,
                          std::optional<TokenStatus> token_to, const std::string& now);

  private:
    db::Connection& m_db;
};

}  // namespace velkor::queue
