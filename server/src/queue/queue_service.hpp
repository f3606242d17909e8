#pragma once

#include <string>
#include <vector>

#include "db/database.hpp"
#include "queue/queue_records.hpp"
#include "shared/auth_user.hpp"
#include "shared/event_bus.hpp"

namespace velkor::queue {

// The department queue and its state rules. Every change is published on the department's
// queue topic so that boards and desks reload.
class QueueService final {
  public:
    QueueService(db::Database& database, EventBus& events)
        : m_database(database), m_events(events) {}

    // The department's queue for the facility's today, as the answer's JSON text: `queue` and
    // `earlier_unfinished`, the visits of earlier days left unfinished (shown apart, never
    // mixed in).
    std::string queue_json(const AuthUser& user, const std::string& department_id);
    // The topic of a department of the user's facility (404 for any other).
    std::string topic_for(const AuthUser& user, const std::string& department_id);

    // WAITING → CALLED; the visit goes IN_PROGRESS.
    void call(const AuthUser& user, const std::string& token_id);
    // CALLED → WAITING at the end of the queue; the visit waits again.
    void missed(const AuthUser& user, const std::string& token_id);
    // Only a waiting token changes priority.
    void set_priority(const AuthUser& user, const std::string& token_id, bool priority);
    // WAITING → IN_PROGRESS | CANCELLED; WAITING or IN_PROGRESS → COMPLETED.
    void change_visit_status(const AuthUser& user, const std::string& visit_id, VisitStatus to);

  private:
    TokenState token(const AuthUser& user, const std::string& token_id);
    void publish(const AuthUser& user, const TokenState& state, const std::string& action);

    db::Database& m_database;
    EventBus& m_events;
};

}  // namespace velkor::queue
