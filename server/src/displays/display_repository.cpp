/*
 * Runs the SQL for displays and turns rows into records. A display's state lives in its columns: a
 * code hash with its expiry while it waits, a token hash once paired, and a revocation time that
 * ends it. The updates test that time in their own WHERE clause, so they cannot revive a revoked
 * display. No method opens a transaction, so a caller that needs several statements to succeed
 * together must hold one.
 */
#include "displays/display_repository.hpp"

namespace velkor::displays {

namespace {

// Built once, on first use. The column list comes from Display::fields(), which leaves out the
// departments; with_departments() adds them.
const std::string& displays_select() {
    static const std::string sql = "SELECT " + db::columns<Display>() + " FROM queue_displays";
    return sql;
}

std::optional<std::string> text_or_none(const db::Json& value) {
    return value.is_string() ? std::optional(value.get<std::string>()) : std::nullopt;
}

}  // namespace

// The aliases d and p must stay as they are, because DisplayDepartment::fields() writes its column
// names with them.
std::vector<DisplayDepartment> DisplayRepository::departments_of(const std::string& display_id) {
    return db::select<DisplayDepartment>(m_db,
                                         "SELECT " + db::columns<DisplayDepartment>() +
                                             " FROM queue_display_departments d"
                                             " JOIN departments p ON p.id = d.department_id"
                                             " WHERE d.display_id = ? ORDER BY d.position",
                                         {display_id});
}

Display DisplayRepository::with_departments(Display display) {
    display.departments = departments_of(display.id);
    return display;
}

std::vector<Display> DisplayRepository::list(const std::string& facility_id) {
    std::vector<Display> out;
    // One more query runs per display, so 10 displays take 11. The id settles the order of
    // displays made at the same time.
    for (auto& display : db::select<Display>(
             m_db, displays_select() + " WHERE facility_id = ? ORDER BY created_at, id",
             {facility_id})) {
        out.push_back(with_departments(std::move(display)));
    }
    return out;
}

std::optional<Display> DisplayRepository::find(const std::string& facility_id,
                                               const std::string& id) {
    auto found = db::select_one<Display>(
        m_db, displays_select() + " WHERE facility_id = ? AND id = ?", {facility_id, id});
    return found ? std::optional(with_departments(std::move(*found))) : std::nullopt;
}

void DisplayRepository::insert(const Display& display, const std::string& created_by) {
    m_db.run(
        "INSERT INTO queue_displays (id, facility_id, name, created_by, created_at)"
        " VALUES (?, ?, ?, ?, ?)",
        {display.id, display.facility_id, display.name, created_by, display.created_at});
    // Positions count from 0 in the order given, and departments_of() sorts by them. Department
    // names are not stored here but joined in on reading.
    std::int64_t position = 0;
    for (const auto& department : display.departments) {
        m_db.run(
            "INSERT INTO queue_display_departments (display_id, position, department_id, room)"
            " VALUES (?, ?, ?, ?)",
            {display.id, position++, department.department_id, department.room});
    }
}

// Overwrites an earlier code, so only the latest can be found. The token is left alone: a paired
// screen keeps its token until pair() replaces it. A revoked or unknown id changes nothing, and
// the caller is not told.
void DisplayRepository::set_pairing_code(const std::string& id, const std::string& code_hash,
                                         const std::string& expires_at) {
    m_db.run(
        "UPDATE queue_displays SET pairing_code_hash = ?, pairing_expires_at = ?"
        " WHERE id = ? AND revoked_at IS NULL",
        {code_hash, expires_at, id});
}

// Expiry is not tested here; the caller must compare expires_at with the time. Reading it as a
// string relies on the code and its expiry being set and cleared together, as the updates here do.
std::optional<PairingCandidate> DisplayRepository::find_by_code(const std::string& code_hash) {
    const auto row = m_db.query_one(
        "SELECT id, facility_id, pairing_expires_at FROM queue_displays"
        " WHERE pairing_code_hash = ? AND revoked_at IS NULL",
        {code_hash});
    if (!row) {
        return std::nullopt;
    }
    return PairingCandidate{row->at("id").get<std::string>(),
                            row->at("facility_id").get<std::string>(),
                            row->at("pairing_expires_at").get<std::string>()};
}

// Testing for a waiting code and clearing it happen in one statement, so if two requests race with
// the same code, the first changes 1 row and returns true, the second 0 and returns false.
bool DisplayRepository::pair(const std::string& id, const std::string& token_hash,
                             const std::string& now) {
    return m_db.run(
               "UPDATE queue_displays SET token_hash = ?, paired_at = ?,"
               " pairing_code_hash = NULL, pairing_expires_at = NULL"
               " WHERE id = ? AND revoked_at IS NULL AND pairing_code_hash IS NOT NULL",
               {token_hash, now, id}) == 1;
}

// A second call matches no row, so it returns false and the first revocation time stands.
bool DisplayRepository::revoke(const std::string& facility_id, const std::string& id,
                               const std::string& now) {
    return m_db.run(
               "UPDATE queue_displays SET revoked_at = ?, token_hash = NULL,"
               " pairing_code_hash = NULL, pairing_expires_at = NULL"
               " WHERE facility_id = ? AND id = ? AND revoked_at IS NULL",
               {now, facility_id, id}) == 1;
}

std::optional<DisplayPrincipal> DisplayRepository::principal(const std::string& token_hash) {
    const auto row = m_db.query_one(
        "SELECT id, facility_id FROM queue_displays WHERE token_hash = ? AND revoked_at IS NULL",
        {token_hash});
    if (!row) {
        return std::nullopt;
    }
    DisplayPrincipal principal{
        row->at("id").get<std::string>(), row->at("facility_id").get<std::string>(), {}};
    for (const auto& department : departments_of(principal.display_id)) {
        principal.department_ids.push_back(department.department_id);
    }
    return principal;
}

// False for a display that was made but never paired, as it has no token yet.
bool DisplayRepository::is_live(const std::string& display_id) {
    return m_db
        .query_one(
            "SELECT 1 AS live FROM queue_displays WHERE id = ? AND revoked_at IS NULL"
            " AND token_hash IS NOT NULL",
            {display_id})
        .has_value();
}

// MAX(id) picks a token's latest call, and the LEFT JOIN keeps tokens that were never called.
// Priority leads only while the token is WAITING: on one date with no queue places set, waiting
// priority 9, waiting 3 and called priority 5 come out as 9, 3, 5, since the token number stands
// in for a missing place.
std::vector<DisplayQueueRow> DisplayRepository::queue(const std::string& facility_id,
                                                      const std::string& department_id) {
    // The board's order (priority first, then the queue places), with each token's latest call.
    const auto rows = m_db.query(
        "SELECT t.token_number, t.token_status, p.first_name, p.last_name, t.is_priority,"
        " c.id AS call_id, c.called_at"
        " FROM opd_visits v JOIN opd_tokens t ON t.visit_id = v.id"
        " JOIN patients p ON p.id = v.patient_id"
        " LEFT JOIN opd_token_calls c ON c.id ="
        "   (SELECT MAX(id) FROM opd_token_calls WHERE token_id = t.id)"
        " WHERE v.facility_id = ? AND v.department_id = ?"
        " AND v.visit_status IN ('WAITING', 'IN_PROGRESS')"
        " ORDER BY (t.token_status = 'WAITING' AND t.is_priority = 1) DESC, t.token_date,"
        " COALESCE(t.queue_place, t.token_number), t.token_number",
        {facility_id, department_id});
    std::vector<DisplayQueueRow> out;
    out.reserve(rows.size());
    for (const auto& row : rows) {
        const std::string status = row.at("token_status").get<std::string>();
        // A token no longer in CALLED may still have a call row; its call data is held back so
        // that a screen does not take it for a current call.
        const bool called = status == "CALLED";
        out.push_back(DisplayQueueRow{
            .token_number = row.at("token_number").get<std::int64_t>(),
            .token_status = status,
            .display_name = short_name(text_or_none(row.at("first_name")).value_or(""),
                                       text_or_none(row.at("last_name")).value_or("")),
            .is_priority = row.at("is_priority").get<int>() == 1,
            .call_id = called && row.at("call_id").is_number()
                           ? std::optional(row.at("call_id").get<std::int64_t>())
                           : std::nullopt,
            .called_at = called ? text_or_none(row.at("called_at")) : std::nullopt,
        });
    }
    return out;
}

std::vector<CallLanguage> DisplayRepository::languages(const std::string& facility_id) {
    return db::select<CallLanguage>(m_db,
                                    "SELECT " + db::columns<CallLanguage>() +
                                        " FROM queue_display_languages"
                                        " WHERE facility_id = ? ORDER BY position",
                                    {facility_id});
}

// The old rows go first so that positions restart at 0 without mixing with them; an empty list
// leaves the facility with no languages.
void DisplayRepository::replace_languages(const std::string& facility_id,
                                          const std::vector<CallLanguage>& languages) {
    m_db.run("DELETE FROM queue_display_languages WHERE facility_id = ?", {facility_id});
    std::int64_t position = 0;
    for (const auto& language : languages) {
        m_db.run(
            "INSERT INTO queue_display_languages (facility_id, position, lang, template)"
            " VALUES (?, ?, ?, ?)",
            {facility_id, position++, language.lang, language.template_text});
    }
}

}  // namespace velkor::displays
