/*
 * Reads and writes the ward round tables with fixed SQL and bound parameters. Reads join the staff
 * table under the alias s, which the name expressions in the record types need, and inserts take
 * the author's id as a separate argument. Nothing here checks the user's facility or whether the
 * stay is still open, and no transaction is opened, so the service must do both around these
 * calls.
 */
#include "ward_rounds/round_repository.hpp"

namespace velkor::ward_rounds {

namespace {

// Shared by the list and the single lookup so both return the same columns; callers append their
// own WHERE clause, hence no trailing condition here.
std::string select_orders() {
    return "SELECT " + db::columns<BedsideOrder>() +
           " FROM bedside_orders o JOIN staff_users s ON s.id = o.ordered_by";
}

}  // namespace

// The rowid breaks ties: of two notes with the same created_at, the one with the higher rowid
// comes first, which keeps the order stable. The inner join means a note is listed only if its
// author has a staff row.
std::vector<RoundNote> RoundRepository::notes(const std::string& admission_id) {
    return db::select<RoundNote>(m_db,
                                 "SELECT " + db::columns<RoundNote>() +
                                     " FROM round_notes n JOIN staff_users s ON s.id = n.author_id"
                                     " WHERE n.admission_id = ?"
                                     " ORDER BY n.created_at DESC, n.rowid DESC",
                                 {admission_id});
}

std::vector<NurseNote> RoundRepository::nurse_notes(const std::string& admission_id) {
    return db::select<NurseNote>(m_db,
                                 "SELECT " + db::columns<NurseNote>() +
                                     " FROM nurse_notes n JOIN staff_users s ON s.id = n.author_id"
                                     " WHERE n.admission_id = ?"
                                     " ORDER BY n.created_at DESC, n.rowid DESC",
                                 {admission_id});
}

// Sorted by recorded_at, the time column of this table, so the first element is the latest set of
// measurements.
std::vector<Vitals> RoundRepository::vitals(const std::string& admission_id) {
    return db::select<Vitals>(m_db,
                              "SELECT " + db::columns<Vitals>() +
                                  " FROM ward_vitals v JOIN staff_users s ON s.id = v.author_id"
                                  " WHERE v.admission_id = ?"
                                  " ORDER BY v.recorded_at DESC, v.rowid DESC",
                              {admission_id});
}

std::vector<BedsideOrder> RoundRepository::orders(const std::string& admission_id) {
    return db::select<BedsideOrder>(
        m_db,
        select_orders() + " WHERE o.admission_id = ? ORDER BY o.created_at DESC, o.rowid DESC",
        {admission_id});
}

// Both ids must match, so an order of another stay comes back as nullopt even when its own id is
// right.
std::optional<BedsideOrder> RoundRepository::order(const std::string& admission_id,
                                                   const std::string& id) {
    return db::select_one<BedsideOrder>(
        m_db, select_orders() + " WHERE o.admission_id = ? AND o.id = ?", {admission_id, id});
}

// The charge must be posted before this call, because its id is stored in the note's row; without
// a fee there is no id to store.
void RoundRepository::insert_note(const std::string& admission_id, const RoundNote& n,
                                  const std::optional<std::string>& charge_id,
                                  const std::string& author) {
    m_db.run(
        "INSERT INTO round_notes (id, admission_id, note_type, subjective, objective, assessment,"
        " plan, consultant_fee_paise, charge_id, author_id, created_at)"
        " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {n.id, admission_id, n.note_type, n.subjective, n.objective, n.assessment, n.plan,
         n.consultant_fee_paise, db::text_or_null(charge_id), author, n.created_at});
}

void RoundRepository::insert_nurse_note(const std::string& admission_id, const NurseNote& n,
                                        const std::string& author) {
    m_db.run(
        "INSERT INTO nurse_notes (id, admission_id, shift, note, author_id, created_at)"
        " VALUES (?, ?, ?, ?, ?, ?)",
        {n.id, admission_id, n.shift, n.note, author, n.created_at});
}

// The thirteen values are bound by position, so the column list, the placeholders and the value
// list must change together.
void RoundRepository::insert_vitals(const std::string& admission_id, const Vitals& v,
                                    const std::string& author) {
    m_db.run(
        "INSERT INTO ward_vitals (id, admission_id, temperature, pulse, spo2, systolic_bp,"
        " diastolic_bp, respiratory_rate, blood_glucose, gcs_score, notes, author_id, recorded_at)"
        " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {v.id, admission_id, v.temperature, v.pulse, v.spo2, v.systolic_bp, v.diastolic_bp,
         v.respiratory_rate, v.blood_glucose, v.gcs_score, v.notes, author, v.recorded_at});
}

// Writes the status as a literal and ignores o.status, so a new row is pending whatever the caller
// set; completed_at is left out for the same reason.
void RoundRepository::insert_order(const std::string& admission_id, const BedsideOrder& o,
                                   const std::string& author) {
    m_db.run(
        "INSERT INTO bedside_orders (id, admission_id, order_type, priority, item_id, item_name,"
        " description, scheduled_at, status, lab_order_id, ordered_by, created_at)"
        " VALUES (?, ?, ?, ?, ?, ?, ?, ?, 'PENDING', ?, ?, ?)",
        {o.id, admission_id, o.order_type, o.priority, db::text_or_null(o.item_id),
         db::text_or_null(o.item_name), o.description, db::text_or_null(o.scheduled_at),
         db::text_or_null(o.lab_order_id), author, o.created_at});
}

// The status test sits inside the UPDATE, so of two attempts only the first changes a row and
// returns true; the second matches none and cannot overwrite the first time and user. The id alone
// selects the row, so callers must have established which stay it belongs to.
bool RoundRepository::complete(const std::string& id, const std::string& user_id,
                               const std::string& now) {
    return m_db.run(
               "UPDATE bedside_orders SET status = 'COMPLETED', completed_at = ?, completed_by = ?"
               " WHERE id = ? AND status = 'PENDING'",
               {now, user_id, id}) == 1;
}

// Looks for a test that is still open and returns orders only when there is none. The LEFT JOIN
// keeps tests that have no sample yet: their s.id is null and counts as open. With three tests,
// two COMPLETED and one without a sample, the subquery finds one row and the result is empty.
std::vector<std::string> RoundRepository::lab_orders_done(const std::string& lab_order_id) {
    std::vector<std::string> ids;
    for (const auto& row : m_db.query(
             "SELECT o.id FROM bedside_orders o WHERE o.lab_order_id = ? AND o.status = 'PENDING'"
             " AND NOT EXISTS (SELECT 1 FROM lab_order_tests t"
             " LEFT JOIN lab_samples s ON s.id = t.sample_id WHERE t.order_id = o.lab_order_id"
             " AND (s.id IS NULL OR s.sample_status <> 'COMPLETED'))",
             {lab_order_id})) {
        ids.push_back(row.at("id"));
    }
    return ids;
}

// An unknown id gives nullopt, which lets the caller keep the name it already has.
std::optional<std::string> RoundRepository::lab_test_name(const std::string& test_id) {
    const auto test = m_db.query_one("SELECT test_name FROM lab_tests WHERE id = ?", {test_id});
    if (!test) return std::nullopt;
    return test->at("test_name").get<std::string>();
}

}  // namespace velkor::ward_rounds
