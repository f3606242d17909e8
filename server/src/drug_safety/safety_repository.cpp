/*
 * Holds the SQL behind the drug check: loading and replacing the drug table, finding catalogue
 * drugs, gathering a patient's allergies and current medication, and storing overrides. Reads of
 * the table go through the version flagged as in force, and an import moves that flag while the
 * older rows stay. Catalogue rows become CheckedDrug values through ingredients_of, so drugs and
 * allergies name their ingredients in the same form. No method opens a transaction, so a caller
 * that needs several steps to hold together must open one on the same connection.
 */
#include "drug_safety/safety_repository.hpp"

#include <algorithm>

namespace velkor::drug_safety {

namespace {

CheckedDrug drug_from(const db::Json& row) {
    return {row.at("id").get<std::string>(), row.at("name").get<std::string>(),
            ingredients_of(row.at("generic_name").get<std::string>())};
}

// Spliced into the statements as a scalar subquery. With no version in force it yields NULL, the
// comparison matches no row, and the caller gets empty lists instead of an error.
constexpr const char* kInForce = "(SELECT id FROM drug_table_versions WHERE in_force = 1)";

}  // namespace

DrugTable SafetyRepository::table() {
    DrugTable table;
    const auto version =
        m_db.query_one("SELECT version FROM drug_table_versions WHERE in_force = 1");
    table.version = version ? version->at("version").get<std::string>() : "";
    for (const auto& row : m_db.query(std::string("SELECT class_code, class_name, ingredient FROM"
                                                  " drug_class_members WHERE version_id = ") +
                                      kInForce)) {
        // The rows hold one class and one ingredient each, so an ingredient listed under two
        // classes collects both codes in its set.
        table.classes_of[row.at("ingredient").get<std::string>()].insert(
            row.at("class_code").get<std::string>());
        // The name repeats on each member row of a class; if the rows differ, the last one read
        // stays.
        table.class_names[row.at("class_code").get<std::string>()] =
            row.at("class_name").get<std::string>();
    }
    for (const auto& row :
         m_db.query(std::string("SELECT first_term, second_term, severity, reason FROM"
                                " drug_interactions WHERE version_id = ") +
                    kInForce)) {
        // A stored severity that does not parse is read as Minor and does not stop the load.
        table.interactions.push_back(
            {row.at("first_term").get<std::string>(), row.at("second_term").get<std::string>(),
             parse_severity(row.at("severity").get<std::string>()).value_or(Severity::Minor),
             row.at("reason").get<std::string>()});
    }
    return table;
}

// Classes are counted by distinct code and members by row: one class with three ingredients adds 1
// to the first count and 3 to the second.
TableSummary SafetyRepository::summary() {
    const auto row = m_db.query_one(
        std::string("SELECT v.version, v.imported_at,"
                    " (SELECT COUNT(DISTINCT class_code) FROM drug_class_members WHERE version_id"
                    " = v.id) AS classes,"
                    " (SELECT COUNT(*) FROM drug_class_members WHERE version_id = v.id) AS members,"
                    " (SELECT COUNT(*) FROM drug_interactions WHERE version_id = v.id) AS pairs"
                    " FROM drug_table_versions v WHERE v.in_force = 1"));
    if (!row) return {};
    // The values fill TableSummary by position. The three counts share a type, so swapping two of
    // them would still compile.
    return {row->at("version").get<std::string>(), row->at("imported_at").get<std::string>(),
            row->at("classes").get<std::int64_t>(), row->at("members").get<std::int64_t>(),
            row->at("pairs").get<std::int64_t>()};
}

// Builds the listing in two passes: first the classes with their ingredients from the sorted rows,
// then the facility's active drugs matched to them in memory.
std::vector<DrugClass> SafetyRepository::classes(const std::string& facility_id) {
    std::vector<DrugClass> out;
    for (const auto& row :
         m_db.query(std::string("SELECT class_code, class_name, ingredient FROM drug_class_members"
                                " WHERE version_id = ") +
                    kInForce + " ORDER BY class_name, class_code, ingredient")) {
        const std::string code = row.at("class_code");
        // A new class starts when the code differs from the previous row's, which relies on the
        // ORDER BY keeping the rows of a class together. Rows A/x, A/y, B/z give class A with two
        // ingredients and class B with one.
        if (out.empty() || out.back().code != code) {
            out.push_back({code, row.at("class_name").get<std::string>(), {}, {}});
        }
        out.back().ingredients.push_back(row.at("ingredient").get<std::string>());
    }
    // The facility's catalogue drugs by the ingredients of their generic names.
    const auto drugs = db::select<ClassMemberDrug>(
        m_db,
        "SELECT " + db::columns<ClassMemberDrug>() +
            " FROM drug_catalog WHERE facility_id = ? AND is_active = 1 ORDER BY name",
        {facility_id});
    for (auto& drug_class : out) {
        for (const auto& drug : drugs) {
            // The same splitter as in the check, so a drug is listed under a class by the
            // ingredients the check would use. A drug with two matching ingredients is added once
            // to that class, but it can appear under several classes.
            const auto parts = ingredients_of(drug.generic_name);
            if (std::any_of(parts.begin(), parts.end(), [&](const std::string& part) {
                    return std::find(drug_class.ingredients.begin(), drug_class.ingredients.end(),
                                     part) != drug_class.ingredients.end();
                })) {
                drug_class.drugs.push_back(drug);
            }
        }
    }
    return out;
}

bool SafetyRepository::version_exists(const std::string& version) {
    return m_db.query_one("SELECT 1 AS found FROM drug_table_versions WHERE version = ?", {version})
        .has_value();
}

// Must run inside the caller's transaction: after the first statement no version is in force, and
// until the last insert the new one is incomplete. The caller also makes sure beforehand that the
// version name is new.
void SafetyRepository::import_version(const std::string& version,
                                      const std::vector<ClassRow>& classes,
                                      const std::vector<Interaction>& interactions,
                                      const std::string& user_id, const std::string& now) {
    // Has to come before the insert, because afterwards this condition would match the new version
    // as well and switch it off.
    m_db.run("UPDATE drug_table_versions SET in_force = 0 WHERE in_force = 1");
    m_db.run(
        "INSERT INTO drug_table_versions (version, in_force, imported_by, imported_at)"
        " VALUES (?, 1, ?, ?)",
        {version, user_id, now});
    // Reads back the key of the row just inserted, which is why the result is used without a
    // check. The lookup goes by name and so depends on the name being unique.
    const auto id =
        m_db.query_one("SELECT id FROM drug_table_versions WHERE version = ?", {version})
            ->at("id")
            .get<std::int64_t>();
    for (const auto& row : classes) {
        // A member row that would break a uniqueness rule of the table is skipped, so a repeated
        // line does not fail the import.
        m_db.run(
            "INSERT OR IGNORE INTO drug_class_members (version_id, class_code, class_name,"
            " ingredient) VALUES (?, ?, ?, ?)",
            {id, row.code, row.name, row.ingredient});
    }
    for (const auto& rule : interactions) {
        // Here the later row wins: where a uniqueness rule is hit, its severity and reason replace
        // those of the earlier one.
        m_db.run(
            "INSERT OR REPLACE INTO drug_interactions (version_id, first_term, second_term,"
            " severity, reason) VALUES (?, ?, ?, ?, ?)",
            {id, rule.first_term, rule.second_term, std::string(severity_name(rule.severity)),
             rule.reason});
    }
}

// The facility is part of the condition, so a patient of another facility counts as not existing.
bool SafetyRepository::patient_exists(const std::string& facility_id,
                                      const std::string& patient_id) {
    return m_db
        .query_one("SELECT 1 AS found FROM patients WHERE id = ? AND facility_id = ?",
                   {patient_id, facility_id})
        .has_value();
}

// Looks up one id at a time, which keeps the caller's order; an id given twice comes back twice.
// Inactive drugs are found too, unlike in drug_named.
std::vector<CheckedDrug> SafetyRepository::drugs(const std::string& facility_id,
                                                 const std::vector<std::string>& ids) {
    std::vector<CheckedDrug> out;
    for (const auto& id : ids) {
        const auto row = m_db.query_one(
            "SELECT id, name, generic_name FROM drug_catalog WHERE facility_id = ? AND id = ?",
            {facility_id, id});
        if (row) out.push_back(drug_from(*row));
    }
    return out;
}

std::optional<CheckedDrug> SafetyRepository::drug_named(const std::string& facility_id,
                                                        const std::string& name) {
    // NOCASE folds only ASCII letters, so accented letters must match exactly. If several active
    // drugs share the name, the lowest id is taken, which keeps the answer stable.
    const auto row = m_db.query_one(
        "SELECT id, name, generic_name FROM drug_catalog WHERE facility_id = ?"
        " AND name = ? COLLATE NOCASE AND is_active = 1 ORDER BY id LIMIT 1",
        {facility_id, name});
    if (!row) return std::nullopt;
    return drug_from(*row);
}

std::vector<AllergyFact> SafetyRepository::allergies(const std::string& facility_id,
                                                     const std::string& patient_id) {
    std::vector<AllergyFact> out;
    // The LEFT JOIN keeps allergies that point to no catalogue drug, such as those to a class; an
    // inner join would lose them. Removed allergies are left out.
    for (const auto& row : m_db.query(
             "SELECT a.allergen, a.allergen_type, a.drug_id, a.class_code, a.reaction, a.severity,"
             " COALESCE(d.generic_name, '') AS generic_name FROM patient_allergies a"
             " LEFT JOIN drug_catalog d ON d.id = a.drug_id WHERE a.facility_id = ?"
             " AND a.patient_id = ? AND a.removed_at IS NULL ORDER BY a.recorded_at",
             {facility_id, patient_id})) {
        // Columns that may be NULL become nullopt, so the check can tell an allergy without a drug
        // or class from one that has it.
        const auto text = [&](const char* key) -> std::optional<std::string> {
            return row.at(key).is_string() ? std::optional(row.at(key).get<std::string>())
                                           : std::nullopt;
        };
        out.push_back({row.at("allergen"), row.at("allergen_type"), text("drug_id"),
                       text("class_code"), row.at("reaction"), row.at("severity"),
                       ingredients_of(row.at("generic_name").get<std::string>())});
    }
    return out;
}

// Merges three sources into one list with a single entry per drug. The order of the queries is a
// priority, since the first source that names a drug gives its label: a drug both ordered on the
// ward and sold last week appears only as "ward order".
std::vector<ActiveMedication> SafetyRepository::active_medications(
    const std::string& facility_id, const std::string& patient_id, const std::string& since,
    const std::string& exclude_prescription) {
    std::vector<ActiveMedication> out;
    const auto add = [&](const db::Json& row, std::string source) {
        const std::string id = row.at("id");
        // Duplicates are judged by catalogue id, so two products with the same ingredient both
        // stay in the list and the check can still see them.
        if (std::none_of(out.begin(), out.end(),
                         [&](const ActiveMedication& med) { return med.drug.id == id; })) {
            out.push_back({drug_from(row), std::move(source)});
        }
    };
    // The order is tied to facility and patient through its admission, and only an active
    // admission counts.
    for (const auto& row : m_db.query(
             "SELECT d.id, d.name, d.generic_name FROM bedside_orders o"
             " JOIN admissions a ON a.id = o.admission_id JOIN drug_catalog d ON d.id = o.item_id"
             " WHERE a.facility_id = ? AND a.patient_id = ? AND a.status = 'ACTIVE'"
             " AND o.order_type = 'MEDICATION' AND o.status = 'PENDING' ORDER BY o.created_at",
             {facility_id, patient_id})) {
        add(row, "ward order");
    }
    // Newest sales come first, so the day kept for a drug sold twice is the later one. Sales
    // without a prescription need the IS NULL branch, because NULL <> ? is not true in SQL and
    // would drop them. The time limit is a comparison with the stored timestamp, so `since` must
    // be in the same format.
    for (const auto& row :
         m_db.query("SELECT d.id, d.name, d.generic_name, substr(x.created_at, 1, 10) AS day"
                    " FROM dispense_items i JOIN dispenses x ON x.id = i.dispense_id"
                    " JOIN drug_catalog d ON d.id = i.drug_catalog_id"
                    " WHERE x.facility_id = ? AND x.patient_id = ? AND x.created_at >= ?"
                    " AND (x.prescription_id IS NULL OR x.prescription_id <> ?)"
                    " ORDER BY x.created_at DESC",
                    {facility_id, patient_id, since, exclude_prescription})) {
        add(row, "dispensed " + row.at("day").get<std::string>());
    }
    // Partly dispensed prescriptions still count as open. The excluded one is left out here as its
    // sales are above, so a prescription being worked on is not compared with itself.
    for (const auto& row : m_db.query(
             "SELECT d.id, d.name, d.generic_name FROM prescription_lines l"
             " JOIN prescriptions p ON p.id = l.prescription_id"
             " JOIN drug_catalog d ON d.id = l.drug_id"
             " WHERE p.facility_id = ? AND p.patient_id = ? AND p.status IN ('PENDING','PARTIAL')"
             " AND p.id <> ? ORDER BY p.created_at",
             {facility_id, patient_id, exclude_prescription})) {
        add(row, "pending prescription");
    }
    return out;
}

// A visit without a pending or partly dispensed prescription gives nullopt.
std::optional<std::string> SafetyRepository::open_prescription_of_visit(
    const std::string& facility_id, const std::string& visit_id) {
    const auto row = m_db.query_one(
        "SELECT id FROM prescriptions WHERE facility_id = ? AND visit_id = ?"
        " AND status IN ('PENDING','PARTIAL')",
        {facility_id, visit_id});
    if (!row) return std::nullopt;
    return row->at("id").get<std::string>();
}

// The alerts are stored as JSON text beside the table version, so the record still shows what was
// overridden after a later import changes the rules.
void SafetyRepository::insert_override(const std::string& id, const std::string& facility_id,
                                       const std::string& patient_id, Context context,
                                       const std::string& entity_type, const std::string& entity_id,
                                       const std::string& reason, const std::string& alerts_json,
                                       const std::string& version, const std::string& user_id,
                                       const std::string& now) {
    m_db.run(
        "INSERT INTO safety_overrides (id, facility_id, patient_id, context, entity_type,"
        " entity_id, reason, alerts, table_version, overridden_by, created_at)"
        " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {id, facility_id, patient_id, std::string(context_name(context)), entity_type, entity_id,
         reason, alerts_json, version, user_id, now});
}

}  // namespace velkor::drug_safety
