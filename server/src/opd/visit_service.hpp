#pragma once

#include <string>

#include "db/database.hpp"
#include "opd/visit_repository.hpp"
#include "shared/auth_user.hpp"
#include "shared/event_bus.hpp"

namespace velkor::opd {

struct CreatedVisit {
    db::Json visit;
    std::int64_t token_number;
};

// Starting visits (patient, department and doctor checked in the user's facility; the token
// numbered per department and facility day) and reading them.
class VisitService final {
  public:
    VisitService(db::Database& database, EventBus& events)
        : m_database(database), m_events(events) {}

    CreatedVisit create(const AuthUser& user, const db::Json& body);
    db::Json get(const AuthUser& user, const std::string& id);
    db::Json list(const AuthUser& user, const VisitFilter& given);

    static std::string queue_topic(const std::string& department_id) {
        return "opd.queue." + department_id;
    }
    // Every department's queue changes at once, for lists of the whole clinic's day (the
    // workspace's "Today's Queue"): one stream instead of one per department.
    static constexpr const char* kAllQueuesTopic = "opd.queue.*";
    // Publishes a queue change on its department's topic and on the clinic-wide one.
    static void publish_queue(EventBus& hub, const std::string& facility_id,
                              const std::string& department_id, const db::Json& event) {
        hub.publish(facility_id, queue_topic(department_id), event);
        hub.publish(facility_id, kAllQueuesTopic, event);
    }

  private:
    db::Database& m_database;
    EventBus& m_events;
};

}  // namespace velkor::opd
