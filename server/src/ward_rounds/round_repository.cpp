/*
 * Reads and writes the bedside records of an admission in SQL. The list queries join the staff
 * account to split its single name into first and last, and sort newest first with rowid settling
 * equal times. Inserts take ids and times already set by the caller and open no transaction of
 * their own. A bedside order is stored as PENDING and leaves that state here only through
 * complete(), for which lab_orders_done() finds candidates once their laboratory work is finished.
 */
#include "ward_rounds/round_repository.hpp"

namespace velkor::ward_rounds {

namespace {

// Reads a nullable column: anything that is not a string, NULL included, becomes nullopt. The key
// must still be in the row, as at() throws on a missing one.
std::optional<std::string> opt(const db::Json& row, const char* key) {
    const auto& value = row.at(key);
    if (!value.is_string()) return std::nullopt;
    return value.get<std::string>();
}

// Staff accounts carry one name: the first word is the first name, the rest the last.
constexpr const char* kAuthor =
    " CASE WHEN instr(s.name, ' ') > 0 THEN substr(s.name, 1, instr(s.name, ' ') - 1)"
    " ELSE s.name END AS author_first_name,"
    " CASE WHEN instr(s.name, ' ') > 0 THEN substr(s.name, instr(s.name, ' ') + 1)"
    " ELSE '' END AS author_last_name";

// Shared by the list and the single lookup, so both give order_from() the same columns; callers
// append their own WHERE. The name is cut at its first space: "First Middle Last" gives "First"
// and "Middle Last", and a name without a space leaves the last name empty.
constexpr const char* kOrderColumns =
    "SELECT o.*,"
    " CASE WHEN instr(s.name, ' ') > 0 THEN substr(s.name, 1, instr(s.name, ' ') - 1)"
    " ELSE s.name END AS order_first,"
    " CASE WHEN instr(s.name, ' ') > 0 THEN substr(s.name, instr(s.name, ' ') + 1)"
    " ELSE '' END AS order_last"
    " FROM bedside_orders o JOIN staff_users s ON s.id = o.ordered_by";

// Only the columns read through opt() may be NULL; the others are converted straight to strings.
BedsideOrder order_from(const db::Json& row) {
    return {.id = row.at("id"),
            .order_type = row.at("order_type"),
            .priority = row.at("priority"),
            .item_id = opt(row, "item_id"),
            .item_name = opt(row, "item_name"),
            .description = row.at("description"),
            .scheduled_at = opt(row, "scheduled_at"),
            .status = row.at("status"),
            .lab_order_id = opt(row, "lab_order_id"),
            .order_first = row.at("order_first"),
            .order_last = row.at("order_last"),
            .created_at = row.at("created_at"),
            .completed_at = opt(row, "completed_at")};
}

}  // namespace

// kAuthor is a piece of the select list that refers to the alias s, so a query using it must join
// staff_users under that name. It is an inner join: a note whose author has no staff row would
// drop out of the list.
std::vector<RoundNote> RoundRepository::notes(const std::string& admission_id) {
    std::vector<RoundNote> list;
    for (const auto& row :
         m_db.query(std::string("SELECT n.*,") + kAuthor +
                        " FROM round_notes n JOIN staff_users s ON s.id = n.author_id"
                        " WHERE n.admission_id = ? ORDER BY n.created_at DESC, n.rowid DESC",
                    {admission_id})) {
        list.push_back({.id = row.at("id"),
                        .note_type = row.at("note_type"),
                        .subjective = row.at("subjective"),
                        .objective = row.at("objective"),
                        .assessment = row.at("assessment"),
                        .plan = row.at("plan"),
                        .consultant_fee_paise = row.at("consultant_fee_paise"),
                        .author_first_name = row.at("author_first_name"),
                        .author_last_name = row.at("author_last_name"),
                        .created_at = row.at("created_at")});
    }
    return list;
}

// The second sort key matters when two notes carry the same created_at: the row with the higher
// rowid, normally the later insert, comes first.
std::vector<NurseNote> RoundRepository::nurse_notes(const std::string& admission_id) {
    std::vector<NurseNote> list;
    for (const auto& row :
         m_db.query(std::string("SELECT n.*,") + kAuthor +
                        " FROM nurse_notes n JOIN staff_users s ON s.id = n.author_id"
                        " WHERE n.admission_id = ? ORDER BY n.created_at DESC, n.rowid DESC",
                    {admission_id})) {
        list.push_back({.id = row.at("id"),
                        .shift = row.at("shift"),
                        .note = row.at("note"),
                        .author_first_name = row.at("author_first_name"),
                        .author_last_name = row.at("author_last_name"),
                        .created_at = row.at("created_at")});
    }
    return list;
}

// Sorted by recorded_at, as vitals have no created_at. The measurements pass through as text, with
// no parsing or unit handling.
std::vector<Vitals> RoundRepository::vitals(const std::string& admission_id) {
    std::vector<Vitals> list;
    for (const auto& row :
         m_db.query(std::string("SELECT v.*,") + kAuthor +
                        " FROM ward_vitals v JOIN staff_users s ON s.id = v.author_id"
                        " WHERE v.admission_id = ? ORDER BY v.recorded_at DESC, v.rowid DESC",
                    {admission_id})) {
        list.push_back({.id = row.at("id"),
                        .temperature = row.at("temperature"),
                        .pulse = row.at("pulse"),
                        .spo2 = row.at("spo2"),
                        .systolic_bp = row.at("systolic_bp"),
                        .diastolic_bp = row.at("diastolic_bp"),
                        .respiratory_rate = row.at("respiratory_rate"),
                        .blood_glucose = row.at("blood_glucose"),
                        .gcs_score = row.at("gcs_score"),
                        .notes = row.at("notes"),
                        .author_first_name = row.at("author_first_name"),
                        .author_last_name = row.at("author_last_name"),
                        .recorded_at = row.at("recorded_at")});
    }
    return list;
}

// Returns orders in every status, so completed ones stay in the list beside the pending ones.
std::vector<BedsideOrder> RoundRepository::orders(const std::string& admission_id) {
    std::vector<BedsideOrder> list;
    for (const auto& row :
         m_db.query(std::string(kOrderColumns) +
                        " WHERE o.admission_id = ? ORDER BY o.created_at DESC, o.rowid DESC",
                    {admission_id})) {
        list.push_back(order_from(row));
    }
    return list;
}

// Both ids must match, so an order belonging to another admission gives nullopt just like an
// unknown id. This is the lookup that ties an order to its admission.
std::optional<BedsideOrder> RoundRepository::order(const std::string& admission_id,
                                                   const std::string& id) {
    const auto row = m_db.query_one(
        std::string(kOrderColumns) + " WHERE o.admission_id = ? AND o.id = ?", {admission_id, id});
    if (!row) return std::nullopt;
    return order_from(*row);
}

// The charge id is a separate argument because RoundNote has no field for it, and it is stored as
// NULL when the note has no charge. The author names in the record are ignored; only the author's
// id is written.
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

// Thirteen columns, placeholders and values must stay in the same order. Most are text, so two
// swapped values would be stored without an error.
void RoundRepository::insert_vitals(const std::string& admission_id, const Vitals& v,
                                    const std::string& author) {
    m_db.run(
        "INSERT INTO ward_vitals (id, admission_id, temperature, pulse, spo2, systolic_bp,"
        " diastolic_bp, respiratory_rate, blood_glucose, gcs_score, notes, author_id, recorded_at)"
        " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {v.id, admission_id, v.temperature, v.pulse, v.spo2, v.systolic_bp, v.diastolic_bp,
         v.respiratory_rate, v.blood_glucose, v.gcs_score, v.notes, author, v.recorded_at});
}

// The status is fixed in the SQL, so whatever the record holds in status or completed_at is
// ignored. The four optional fields become NULL when empty of a value.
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

// The status test sits in the UPDATE itself, so checking and changing are one step. Of two calls
// for the same order the first changes one row and returns true; the second matches none, returns
// false and keeps the first completion's time and user. The order is matched by id alone, without
// its admission.
bool RoundRepository::complete(const std::string& id, const std::string& user_id,
                               const std::string& now) {
    return m_db.run(
               "UPDATE bedside_orders SET status = 'COMPLETED', completed_at = ?, completed_by = ?"
               " WHERE id = ? AND status = 'PENDING'",
               {now, user_id, id}) == 1;
}

// The inner query looks for a test that still blocks completion, and an order is returned only if
// there is none. The LEFT JOIN keeps tests that have no sample yet, which count as blocking. With
// three tests, two COMPLETED and one unsampled, nothing is returned; once the third sample is
// COMPLETED, the pending bedside orders are. A lab order without test rows has nothing blocking it
// either. This only reads; the orders stay PENDING until complete() is called.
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

}  // namespace velkor::ward_rounds
