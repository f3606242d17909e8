/*
 * Stores and loads prescriptions with their lines, and looks up the visits and drugs they refer
 * to. Prescription reads share one SELECT and then fetch the lines with a second query. Lookups of
 * visits, drugs and prescriptions filter by facility, but lines and the updates go by id alone, so
 * a caller must first have established that the id belongs to the facility. No transaction is
 * opened here, and changing the dispensed count does not change the status.
 */
#include "prescriptions/prescription_repository.hpp"

namespace velkor::prescriptions {

namespace {

// The aliases p, pt and s must match those in Prescription::fields(). The inner join drops a
// prescription without a patient row, while the left join keeps one whose doctor has no staff row,
// with an empty doctor name. It ends before WHERE so that callers can add their own.
std::string select_prescriptions() {
    return "SELECT " + db::columns<Prescription>() +
           " FROM prescriptions p JOIN patients pt ON pt.id = p.patient_id"
           " LEFT JOIN staff_users s ON s.id = p.doctor_id";
}

// A null form becomes "", which units_to_dispense treats as not counted in units.
std::optional<CatalogueDrug> drug_from(const std::optional<db::Json>& row) {
    if (!row) return std::nullopt;
    return CatalogueDrug{row->at("id"), row->at("name"),
                         row->at("form").is_string() ? row->at("form").get<std::string>() : ""};
}

}  // namespace

// A visit of another facility gives none, just like one that does not exist.
std::optional<VisitRef> PrescriptionRepository::visit(const std::string& facility_id,
                                                      const std::string& visit_id) {
    const auto row =
        m_db.query_one("SELECT patient_id FROM opd_visits WHERE id = ? AND facility_id = ?",
                       {visit_id, facility_id});
    if (!row) return std::nullopt;
    return VisitRef{row->at("patient_id")};
}

// Has no is_active condition, unlike drug_named, so a drug taken out of use is still found by its
// id.
std::optional<CatalogueDrug> PrescriptionRepository::drug(const std::string& facility_id,
                                                          const std::string& id) {
    return drug_from(
        m_db.query_one("SELECT id, name, form FROM drug_catalog WHERE id = ? AND facility_id = ?",
                       {id, facility_id}));
}

// Matches the whole name; NOCASE ignores case for ASCII letters only. If several drugs share the
// name, the lowest id wins, so repeated calls agree.
std::optional<CatalogueDrug> PrescriptionRepository::drug_named(const std::string& facility_id,
                                                                const std::string& name) {
    return drug_from(m_db.query_one(
        "SELECT id, name, form FROM drug_catalog WHERE facility_id = ? AND name = ? COLLATE NOCASE"
        " AND is_active = 1 ORDER BY id LIMIT 1",
        {facility_id, name}));
}

std::vector<PrescriptionLine> PrescriptionRepository::lines(const std::string& prescription_id) {
    return db::select<PrescriptionLine>(m_db,
                                        "SELECT " + db::columns<PrescriptionLine>() +
                                            " FROM prescription_lines l WHERE l.prescription_id = ?"
                                            " ORDER BY l.line_no",
                                        {prescription_id});
}

std::vector<Prescription> PrescriptionRepository::list(const std::string& facility_id,
                                                       const std::vector<std::string>& statuses,
                                                       int limit) {
    std::string sql = select_prescriptions() + " WHERE p.facility_id = ?";
    db::Params params{facility_id};
    // No statuses means no filter. Otherwise one placeholder is added per status: two give "IN (?,
    // ?)", with their values placed between the facility and the limit, because parameters bind by
    // position.
    if (!statuses.empty()) {
        sql += " AND p.status IN (";
        for (std::size_t i = 0; i < statuses.size(); ++i) {
            sql += i == 0 ? "?" : ", ?";
            params.emplace_back(statuses[i]);
        }
        sql += ")";
    }
    // The id settles the order of equal timestamps, so the cut made by LIMIT stays the same
    // between calls.
    sql += " ORDER BY p.created_at DESC, p.id LIMIT ?";
    params.emplace_back(static_cast<std::int64_t>(limit));
    auto out = db::select<Prescription>(m_db, sql, params);
    // Runs one more query per prescription, so `limit` also bounds the number of queries.
    for (auto& prescription : out) prescription.items = lines(prescription.id);
    return out;
}

std::optional<Prescription> PrescriptionRepository::find(const std::string& facility_id,
                                                         const std::string& id) {
    auto found = db::select_one<Prescription>(
        m_db, select_prescriptions() + " WHERE p.facility_id = ? AND p.id = ?", {facility_id, id});
    if (found) found->items = lines(found->id);
    return found;
}

// The query sets no order, so the result is definite only while a visit has at most one open
// prescription.
std::optional<Prescription> PrescriptionRepository::open_of_visit(const std::string& facility_id,
                                                                  const std::string& visit_id) {
    auto found = db::select_one<Prescription>(
        m_db,
        select_prescriptions() +
            " WHERE p.facility_id = ? AND p.visit_id = ? AND p.status IN ('PENDING','PARTIAL')",
        {facility_id, visit_id});
    if (found) found->items = lines(found->id);
    return found;
}

// Writes the head row only: `items` is not stored, so replace_lines has to follow. The patient's
// and doctor's names are not stored either, as reads join them in.
void PrescriptionRepository::insert(const Prescription& prescription,
                                    const std::string& facility_id) {
    m_db.run(
        "INSERT INTO prescriptions (id, facility_id, patient_id, visit_id, doctor_id, status,"
        " created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
        {prescription.id, facility_id, prescription.patient_id,
         db::text_or_null(prescription.visit_id), prescription.doctor_id, prescription.status,
         prescription.created_at, prescription.updated_at});
}

// Writes `dispensed` as 0 whatever the given lines say, so calling this after units have gone out
// loses their count. The delete and the inserts belong in one transaction; a failure between them
// would otherwise leave the prescription with lines missing.
void PrescriptionRepository::replace_lines(const std::string& prescription_id,
                                           const std::vector<PrescriptionLine>& lines) {
    m_db.run("DELETE FROM prescription_lines WHERE prescription_id = ?", {prescription_id});
    for (const auto& line : lines) {
        m_db.run(
            "INSERT INTO prescription_lines (prescription_id, line_no, drug_id, drug_name, dosage,"
            " frequency, duration, instructions, quantity, dispensed)"
            " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 0)",
            {prescription_id, line.line_no, db::text_or_null(line.drug_id), line.drug_name,
             line.dosage, line.frequency, line.duration, line.instructions,
             line.quantity ? db::Value(*line.quantity) : db::Value(nullptr)});
    }
}

// The sum is done in SQL, so no earlier read can be stale: 4 already out plus 6 gives 10. The
// line's quantity is not checked here; the caller must keep within it.
void PrescriptionRepository::add_dispensed(const std::string& prescription_id, std::int64_t line_no,
                                           std::int64_t quantity) {
    m_db.run(
        "UPDATE prescription_lines SET dispensed = dispensed + ?"
        " WHERE prescription_id = ? AND line_no = ?",
        {quantity, prescription_id, line_no});
}

// Sets cancelled_at only when the new status is CANCELLED and otherwise leaves it as it was.
// `status` and `now` are each bound twice, in the order of the placeholders. Whether the change of
// status is allowed is not checked.
void PrescriptionRepository::set_status(const std::string& id, const std::string& status,
                                        const std::string& now) {
    m_db.run(
        "UPDATE prescriptions SET status = ?, updated_at = ?,"
        " cancelled_at = CASE WHEN ? = 'CANCELLED' THEN ? ELSE cancelled_at END WHERE id = ?",
        {status, now, status, now, id});
}

void PrescriptionRepository::link_dispense(const std::string& dispense_id,
                                           const std::string& prescription_id) {
    // The values are in the reverse order of the method's parameters, since SET comes before
    // WHERE. Both are strings, so a swap would still compile.
    m_db.run("UPDATE dispenses SET prescription_id = ? WHERE id = ?",
             {prescription_id, dispense_id});
}

}  // namespace velkor::prescriptions
