#pragma once

#include <string>
#include <vector>

#include "db/database.hpp"
#include "shared/auth_user.hpp"
#include "shared/event_bus.hpp"
#include "shared/json_io.hpp"
#include "theatre/theatre_records.hpp"

namespace velkor::theatre {

// The operation theatre list of the user's facility. Every state rule (the one-step status path,
// cancellation, post-op notes) is checked inside the transaction that writes, and every write
// tells open schedules and the in-patient home to reload.
class TheatreService final {
  public:
    TheatreService(db::Database& database, EventBus& events)
        : m_database(database), m_events(events) {}

    // The day's bookings; `date` absent means the facility's today.
    std::vector<Schedule> day(const AuthUser& user, const std::optional<std::string>& date);
    Schedule book(const AuthUser& user, const Json& body);
    Schedule change_status(const AuthUser& user, const std::string& id, const Json& body);
    Schedule cancel(const AuthUser& user, const std::string& id, const Json& body);
    Schedule save_checklist(const AuthUser& user, const std::string& id, const Json& input);
    Schedule save_post_op(const AuthUser& user, const std::string& id, const Json& input);

  private:
    void changed(const std::string& facility_id);
    db::Database& m_database;
    EventBus& m_events;
};

// The booking body checked for shape (400 naming the field).
Booking parse_booking(const Json& input);
// True for a local wall time YYYY-MM-DDTHH:MM, optionally with :SS.
bool is_wall_time(const std::string& text);

}  // namespace velkor::theatre
