#pragma once

#include <string>
#include <vector>

#include "db/database.hpp"
#include "displays/display_records.hpp"
#include "shared/auth_user.hpp"
#include "shared/event_bus.hpp"
#include "shared/json_io.hpp"

namespace velkor::displays {

// A code just made: shown once to the administrator, typed on the display.
struct PairingCode {
    std::string code;  // "ABCD-EFGH"
    std::string expires_at;
};

// What a display learns about itself when it starts.
struct DisplayConfig {
    Display display;
    std::string facility_name;
    int utc_offset_minutes = 0;
    std::vector<CallLanguage> languages;  // English, Hindi, then the facility's own
};

// Waiting-hall displays: administrators create them (name, departments and rooms), hand out a
// pairing code and revoke them; a paired display holds a token that reads only its
// departments' queues and their streams. The token does not expire: it lasts until revoked.
class DisplayService final {
  public:
    DisplayService(db::Database& database, EventBus& events)
        : m_database(database), m_events(events) {}

    // Administration.
    std::vector<Display> list(const AuthUser& user);
    std::pair<Display, PairingCode> create(const AuthUser& user, const Json& body);
    PairingCode new_pairing_code(const AuthUser& user, const std::string& id);
    Display revoke(const AuthUser& user, const std::string& id);
    std::vector<CallLanguage> languages(const AuthUser& user);
    std::vector<CallLanguage> set_languages(const AuthUser& user, const Json& body);

    // The display itself.
    std::pair<std::string, DisplayConfig> pair(const Json& body);
    DisplayPrincipal authenticate(const std::string& token);
    DisplayConfig config(const DisplayPrincipal& display);
    std::vector<DisplayQueueRow> queue(const DisplayPrincipal& display,
                                       const std::string& department_id);
    // The stream "user" of a display and the queue topic of one of its departments.
    static AuthUser stream_owner(const DisplayPrincipal& display);
    static std::string topic_for(const DisplayPrincipal& display, const std::string& department_id);

  private:
    db::Database& m_database;
    EventBus& m_events;
};

// The event streams of displays run under a session id of their own; the hub's heartbeat check
// asks here whether such a session is still live.
std::string session_of(const std::string& display_id);
bool is_display_session(const std::string& session_id);
bool display_session_is_live(db::Database& db, const std::string& session_id);

// The fixed call-outs, in the order they are spoken.
std::vector<CallLanguage> builtin_languages();

}  // namespace velkor::displays
