/*
 * Applies the rules that keep a patient's allergies and the no-known-drug-allergies statement from
 * contradicting each other. Both writing methods follow one path: open a transaction, check the
 * patient, validate, write, audit, read the list back and commit. A throw on the way leaves before
 * the commit. The flag and status in the answer are computed from the rows at each read and are
 * not stored.
 */
#include "allergies/allergy_service.hpp"

#include "allergies/allergy_repository.hpp"
#include "audit/audit_log.hpp"
#include "shared/body_readers.hpp"
#include "shared/clock.hpp"
#include "shared/http_error.hpp"
#include "shared/ids.hpp"

namespace velkor::allergies {

namespace {

// The match is exact and case-sensitive: "severe" is refused with "Field 'severity' must be one of
// MILD, MODERATE, SEVERE".
std::string one_of(const Json& body, const std::string& key,
                   std::initializer_list<const char*> allowed) {
    const std::string value = text_field(body, key, 20);
    for (const char* option : allowed) {
        if (value == option) return value;
    }
    std::string list;
    for (const char* option : allowed) list += (list.empty() ? "" : ", ") + std::string(option);
    throw BadRequest("Field '" + key + "' must be one of " + list);
}

AllergyList read_list(AllergyRepository& repo, const AuthUser& user,
                      const std::string& patient_id) {
    return {repo.list(user.facility_id, patient_id), repo.statement(patient_id)};
}

// A malformed id, an unknown one and a patient of another facility all give the same 404, so the
// answer does not reveal that a patient exists elsewhere. The format check comes first and spares
// the query.
void require_patient(AllergyRepository& repo, const AuthUser& user, const std::string& id) {
    if (!ids::is_valid_id(id) || !repo.patient_exists(user.facility_id, id)) {
        throw NotFound("Patient not found");
    }
}

}  // namespace

// A DRUG or CLASS allergy overrides the statement, while OTHER allergies leave it standing.
// Without a statement the result is false.
bool AllergyList::no_known_drug_allergies() const {
    for (const auto& allergy : allergies) {
        if (allergy.allergen_type != "OTHER") return false;
    }
    return statement && statement->no_known_drug_allergies;
}

// Any allergy, even an OTHER one, gives RECORDED. A patient with one OTHER allergy and a true
// statement thus has status RECORDED while no_known_drug_allergies is true. A statement of false
// with no allergies reads as NOT_ASKED.
std::string AllergyList::status() const {
    if (!allergies.empty()) return "RECORDED";
    return no_known_drug_allergies() ? "NKDA" : "NOT_ASKED";
}

Json to_answer(const AllergyList& list) {
    return {{"data", list.allergies},
            {"no_known_drug_allergies", list.no_known_drug_allergies()},
            {"status", list.status()},
            {"stated_by_name", list.statement ? Json(list.statement->recorded_by_name) : Json()},
            {"stated_at", list.statement ? Json(list.statement->recorded_at) : Json()}};
}

AllergyList AllergyService::list(const AuthUser& user, const std::string& patient_id) {
    AllergyRepository repo(m_database.connection());
    require_patient(repo, user, patient_id);
    return read_list(repo, user, patient_id);
}

AllergyList AllergyService::record(const AuthUser& user, const std::string& patient_id,
                                   const Json& body) {
    auto& connection = m_database.connection();
    AllergyRepository repo(connection);
    const std::string now = clock::now_iso();
    // Opened before the patient check so that the checks, the write and its audit entry belong to
    // one transaction.
    db::Transaction tx(connection);
    require_patient(repo, user, patient_id);

    // The presence of this key alone selects the statement branch; any allergy fields in the same
    // body are then ignored.
    if (body.contains("no_known_drug_allergies")) {
        if (!body["no_known_drug_allergies"].is_boolean()) {
            throw BadRequest("Field 'no_known_drug_allergies' must be true or false");
        }
        const bool nkda = body["no_known_drug_allergies"].get<bool>();
        const auto current = repo.list(user.facility_id, patient_id);
        // Only a statement of true can conflict. Stating false passes whatever is recorded, and
        // OTHER allergies block neither.
        for (const auto& allergy : current) {
            if (nkda && allergy.allergen_type != "OTHER") {
                throw Conflict(
                    "The patient has recorded drug allergies: remove them before stating no "
                    "known drug allergies");
            }
        }
        repo.state(user.facility_id, patient_id, nkda, user.id, now);
        audit::record(connection, user,
                      {.action = nkda ? "allergy.nkda" : "allergy.nkda_withdrawn",
                       .entity_type = "patient",
                       .entity_id = patient_id,
                       .details = {{"no_known_drug_allergies", nkda}}});
        // Read before the commit, so the answer shows this transaction's own write.
        auto answer = read_list(repo, user, patient_id);
        tx.commit();
        return answer;
    }

    // The initializers run in the order written, so the first bad field is the one reported.
    // recorded_by_name stays empty because insert() does not store it; the list read back below
    // takes it from staff_users.
    Allergy allergy{.id = ids::new_id(),
                    .patient_id = patient_id,
                    .allergen = text_field(body, "allergen", 200),
                    .allergen_type = one_of(body, "allergen_type", {"DRUG", "CLASS", "OTHER"}),
                    .drug_id = optional_field(body, "drug_id", 64),
                    .class_code = optional_field(body, "class_code", 64),
                    .reaction = optional_field(body, "reaction", 300).value_or(""),
                    .severity = one_of(body, "severity", {"MILD", "MODERATE", "SEVERE"}),
                    .recorded_by = user.id,
                    .recorded_by_name = {},
                    .recorded_at = now};
    // Keeps only the reference that fits the type: a CLASS allergy sent with both a drug_id and a
    // class_code loses the drug_id, and an OTHER allergy loses both.
    if (allergy.allergen_type != "DRUG") allergy.drug_id.reset();
    if (allergy.allergen_type != "CLASS") allergy.class_code.reset();
    // A DRUG allergy may come without a drug_id and then rests on its allergen text alone. A CLASS
    // allergy must name a class that is in force.
    if (allergy.drug_id && !repo.drug_name(user.facility_id, *allergy.drug_id)) {
        throw BadRequest("Unknown drug: choose it from the catalogue");
    }
    if (allergy.allergen_type == "CLASS") {
        if (!allergy.class_code) throw BadRequest("Choose the drug class");
        if (!repo.class_name(*allergy.class_code)) throw BadRequest("Unknown drug class");
    }
    repo.insert(user.facility_id, allergy);
    // A drug or class allergy contradicts the statement, so the statement is deleted. Removing
    // that allergy later does not bring it back: with nothing else recorded, the status becomes
    // NOT_ASKED, not NKDA.
    if (allergy.allergen_type != "OTHER") repo.withdraw_statement(patient_id);
    audit::record(connection, user,
                  {.action = "allergy.record",
                   .entity_type = "patient",
                   .entity_id = patient_id,
                   .details = {{"allergy_id", allergy.id},
                               {"allergen", allergy.allergen},
                               {"allergen_type", allergy.allergen_type},
                               {"severity", allergy.severity}},
                   .subject = audit::item(allergy.allergen)});
    auto answer = read_list(repo, user, patient_id);
    tx.commit();
    return answer;
}

AllergyList AllergyService::remove(const AuthUser& user, const std::string& patient_id,
                                   const std::string& allergy_id) {
    auto& connection = m_database.connection();
    AllergyRepository repo(connection);
    db::Transaction tx(connection);
    require_patient(repo, user, patient_id);
    // This lookup ties the allergy to the patient and facility, since repo.remove() filters by id
    // alone, and supplies the allergen for the audit entry. Deleting the same allergy twice gives
    // 404 the second time.
    const auto allergy = repo.find(user.facility_id, patient_id, allergy_id);
    if (!allergy) throw NotFound("Allergy not found");
    repo.remove(allergy_id, user.id, clock::now_iso());
    audit::record(connection, user,
                  {.action = "allergy.remove",
                   .entity_type = "patient",
                   .entity_id = patient_id,
                   .details = {{"allergy_id", allergy_id}, {"allergen", allergy->allergen}},
                   .subject = audit::item(allergy->allergen)});
    auto answer = read_list(repo, user, patient_id);
    tx.commit();
    return answer;
}

}  // namespace velkor::allergies
