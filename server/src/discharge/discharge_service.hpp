#pragma once

#include <string>

#include "db/database.hpp"
#include "discharge/discharge_records.hpp"
#include "shared/auth_user.hpp"
#include "shared/event_bus.hpp"

namespace velkor::discharge {

// The discharge of a stay: the clinical summary (a draft until finalised, then frozen), the
// administrative discharge that frees the bed, and the finalised summary document. Each state
// rule is checked inside the transaction that writes.
class DischargeService final {
  public:
    DischargeService(db::Database& database, EventBus& events)
        : m_database(database), m_events(events) {}

    // The stored summary; none when nothing was saved yet.
    std::optional<Summary> summary(const AuthUser& user, const std::string& admission_id);
    void save_summary(const AuthUser& user, const std::string& admission_id, const db::Json& body);
    void initiate(const AuthUser& user, const std::string& admission_id, const db::Json& body);
    Summary finalize_summary(const AuthUser& user, const std::string& admission_id);
    std::string summary_pdf(const AuthUser& user, const std::string& admission_id);

  private:
    db::Database& m_database;
    EventBus& m_events;
};

// The summary body checked field by field (400 naming the field).
Summary parse_summary(const db::Json& body);

}  // namespace velkor::discharge
