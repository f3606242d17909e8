#pragma once

#include <optional>
#include <string>
#include <vector>

#include "db/database.hpp"
#include "displays/display_records.hpp"

namespace velkor::displays {

// A display found by its pairing code.
struct PairingCandidate {
    std::string id;
    std::string facility_id;
    std::string expires_at;
};

// SQL of waiting-hall displays, their departments, the facility's call-out languages and the
// displays' view of a queue. Every query is limited to one facility or one display.
class DisplayRepository final {
  public:
    explicit DisplayRepository(db::Connection& connection) : m_db(connection) {}

    std::vector<Display> list(const std::string& facility_id);
    std::optional<Display> find(const std::string& facility_id, const std::string& id);
    void insert(const Display& display, const std::string& created_by);
    void set_pairing_code(const std::string& id, const std::string& code_hash,
                          const std::string& expires_at);
    std::optional<PairingCandidate> find_by_code(const std::string& code_hash);
    // Gives the display its token (replacing any earlier one) and uses up the code.
    bool pair(const std::string& id, const std::string& token_hash, const std::string& now);
    // Ends the display: its token and any waiting code stop working.
    bool revoke(const std::string& facility_id, const std::string& id, const std::string& now);

    std::optional<DisplayPrincipal> principal(const std::string& token_hash);
    bool is_live(const std::string& display_id);

    std::vector<DisplayQueueRow> queue(const std::string& facility_id,
                                       const std::string& department_id);

    std::vector<CallLanguage> languages(const std::string& facility_id);
    void replace_languages(const std::string& facility_id,
                           const std::vector<CallLanguage>& languages);

  private:
    std::vector<DisplayDepartment> departments_of(const std::string& display_id);
    Display with_departments(Display display);

    db::Connection& m_db;
};

}  // namespace velkor::displays
