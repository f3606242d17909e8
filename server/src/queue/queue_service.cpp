/*
 * Enforces the state rules of the queue between the routes and TokenRepository. A change first
 * loads the token and visit within the user's facility, checks the move against that state,
 * applies it with a conditional UPDATE and then publishes an event. The loaded state may be stale
 * by the time of the write, so a refused UPDATE is reported as the same Conflict as a forbidden
 * move. Changes that can touch both the visit and its token run in a transaction, and the event
 * follows the commit.
 */
#include "queue/queue_service.hpp"

#include "departments/department_repository.hpp"
#include "opd/visit_service.hpp"
#include "queue/token_repository.hpp"
#include "shared/clock.hpp"
#include "shared/facility_day.hpp"
#include "shared/http_error.hpp"
#include "shared/ids.hpp"

namespace velkor::queue {

namespace {

// COMPLETED and CANCELLED are final, as no branch accepts them as a starting point. A visit in
// progress can be completed but not cancelled, and moving to the status it already has is refused
// too.
bool may_move(VisitStatus from, VisitStatus to) {
    switch (to) {
        case VisitStatus::InProgress:
        case VisitStatus::Cancelled:
            return from == VisitStatus::Waiting;
        case VisitStatus::Completed:
            return from == VisitStatus::Waiting || from == VisitStatus::InProgress;
        case VisitStatus::Waiting:
            return false;
    }
    return false;
}

// An empty result means the token keeps its status. So a visit moved to IN_PROGRESS directly,
// without a call, still has a WAITING token.
std::optional<TokenStatus> token_after(VisitStatus to) {
    switch (to) {
        case VisitStatus::Completed:
            return TokenStatus::Done;
        case VisitStatus::Cancelled:
            return TokenStatus::Cancelled;
        default:
            return std::nullopt;
    }
}

}  // namespace

std::string QueueService::queue_json(const AuthUser& user, const std::string& department_id) {
    auto& connection = m_database.connection();
    // One snapshot: the count and the board agree, and the database is entered once.
    const db::ReadTransaction snapshot(connection);
    // Called only for its check: it throws NotFound unless the department belongs to the user's
    // facility. The returned topic is not needed.
    topic_for(user, department_id);
    // Tokens are numbered per day: yesterday's unfinished visits would head the board with
    // numbers that repeat today's. The board is the facility's today; earlier ones are counted
    // apart.
    const std::string today = facility_today(connection, user.facility_id);
    TokenRepository tokens(connection);
    // The parts can be joined without escaping because one is a number and the other is already a
    // JSON array.
    return "{\"earlier_unfinished\":" +
           std::to_string(tokens.earlier_unfinished(user.facility_id, department_id, today)) +
           ",\"queue\":" + tokens.live_queue_json(user.facility_id, department_id, today) + "}";
}

// The id's form is tested before the lookup, so a malformed id costs no query and gets the same
// answer as an unknown or foreign one.
std::string QueueService::topic_for(const AuthUser& user, const std::string& department_id) {
    if (!ids::is_valid_id(department_id) ||
        !departments::DepartmentRepository(m_database.connection())
             .find(user.facility_id, department_id)) {
        throw NotFound("Department not found");
    }
    return opd::VisitService::queue_topic(department_id);
}

// The lookup is bound to the user's facility, so another facility's token looks the same as one
// that does not exist.
TokenState QueueService::token(const AuthUser& user, const std::string& token_id) {
    auto found =
        ids::is_valid_id(token_id)
            ? TokenRepository(m_database.connection()).find_token(user.facility_id, token_id)
            : std::nullopt;
    if (!found) {
        throw NotFound("Token not found");
    }
    return *found;
}

void QueueService::call(const AuthUser& user, const std::string& token_id) {
    const TokenState state = token(user, token_id);
    auto& connection = m_database.connection();
    db::Transaction tx(connection);
    if (state.token_date != facility_today(connection, user.facility_id)) {
        throw Conflict("This token is from an earlier day and is not in today's queue");
    }
    // The visit is checked as well as the token, because a visit set to IN_PROGRESS by hand leaves
    // its token WAITING. The repository runs only if that test passes, and it refuses a token that
    // somebody else has called since it was read.
    if (state.visit_status != VisitStatus::Waiting ||
        !TokenRepository(connection).call(state, clock::now_iso())) {
        throw Conflict("Only a waiting token can be called");
    }
    tx.commit();
    // Publishing waits for the commit, so a board that reloads on the event reads the new state.
    publish(user, state, "updated");
}

void QueueService::missed(const AuthUser& user, const std::string& token_id) {
    const TokenState state = token(user, token_id);
    auto& connection = m_database.connection();
    db::Transaction tx(connection);
    // There is no day check as in call: a called token of an earlier day can still be marked
    // missed, and it is requeued among the tokens of its own date.
    if (!TokenRepository(connection).requeue(state, clock::now_iso())) {
        throw Conflict("Only a called token can be marked missed");
    }
    tx.commit();
    publish(user, state, "updated");
}

void QueueService::set_priority(const AuthUser& user, const std::string& token_id, bool priority) {
    const TokenState state = token(user, token_id);
    // A single UPDATE does the whole change, so no explicit transaction is opened.
    if (state.visit_status != VisitStatus::Waiting ||
        !TokenRepository(m_database.connection()).set_priority(state, priority)) {
        throw Conflict("Only a waiting token can change priority");
    }
    publish(user, state, "updated");
}

void QueueService::change_visit_status(const AuthUser& user, const std::string& visit_id,
                                       VisitStatus to) {
    auto& connection = m_database.connection();
    TokenRepository tokens(connection);
    const auto state =
        ids::is_valid_id(visit_id) ? tokens.find_visit(user.facility_id, visit_id) : std::nullopt;
    if (!state) {
        throw NotFound("Visit not found");
    }
    // The route also admits receptionists, so this is where they are kept from completing a visit;
    // they may still start or cancel one.
    if (to == VisitStatus::Completed && user.role != Role::Admin && user.role != Role::Doctor &&
        user.role != Role::Nurse) {
        throw Forbidden("Only clinical staff can complete a visit");
    }
    db::Transaction tx(connection);
    // The UPDATE requires the visit to still have the status read above. If two people act on one
    // waiting visit, the second finds no matching row and gets the Conflict, whose text names the
    // status as it was read.
    if (!may_move(state->visit_status, to) ||
        !tokens.set_visit_status(*state, to, token_after(to), clock::now_iso())) {
        throw Conflict("A " + to_string(state->visit_status) + " visit cannot become " +
                       to_string(to));
    }
    tx.commit();
    publish(user, *state, "status_changed");
}

// The state was read before the change, so only its ids are sent, never its statuses. Listeners
// have to reload to see the result.
void QueueService::publish(const AuthUser& user, const TokenState& state,
                           const std::string& action) {
    opd::VisitService::publish_queue(
        m_events, user.facility_id, state.department_id,
        {{"action", action}, {"visit_id", state.visit_id}, {"token_id", state.token_id}});
}

}  // namespace velkor::queue
