#pragma once

#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "db/record.hpp"

namespace velkor::allergies {

// A recorded allergy of a patient, as the answer gives it.
struct Allergy {
    std::string id;
    std::string patient_id;
    std::string allergen;
    std::string allergen_type;  // DRUG, CLASS, OTHER
    std::optional<std::string> drug_id;
    std::optional<std::string> class_code;
    std::string reaction;
    std::string severity;  // MILD, MODERATE, SEVERE
    std::string recorded_by;
    std::string recorded_by_name;
    std::string recorded_at;

    static constexpr auto fields() {
        return std::tuple{
            db::field("a.id", "id", &Allergy::id),
            db::field("a.patient_id", "patient_id", &Allergy::patient_id),
            db::field("a.allergen", "allergen", &Allergy::allergen),
            db::field("a.allergen_type", "allergen_type", &Allergy::allergen_type),
            db::field("a.drug_id", "drug_id", &Allergy::drug_id),
            db::field("a.class_code", "class_code", &Allergy::class_code),
            db::field("a.reaction", "reaction", &Allergy::reaction),
            db::field("a.severity", "severity", &Allergy::severity),
            db::field("a.recorded_by", "recorded_by", &Allergy::recorded_by),
            db::field("COALESCE(s.name, '')", "recorded_by_name", &Allergy::recorded_by_name),
            db::field("a.recorded_at", "recorded_at", &Allergy::recorded_at)};
    }
};

// "No known drug allergies" as someone stated it.
struct AllergyStatement {
    bool no_known_drug_allergies = false;
    std::string recorded_by_name;
    std::string recorded_at;
    static constexpr auto fields() {
        return std::tuple{
            db::field("st.no_known_drug_allergies", "no_known_drug_allergies",
                      &AllergyStatement::no_known_drug_allergies),
            db::field("COALESCE(s.name, '')", "recorded_by_name",
                      &AllergyStatement::recorded_by_name),
            db::field("st.recorded_at", "recorded_at", &AllergyStatement::recorded_at)};
    }
};

// What the patient's allergy record says: NOT_ASKED (nothing recorded either way), NKDA (no known
// drug allergies stated) or RECORDED (allergies listed).
struct AllergyList {
    std::vector<Allergy> allergies;
    std::optional<AllergyStatement> statement;
    [[nodiscard]] bool no_known_drug_allergies() const;
    [[nodiscard]] std::string status() const;
};

}  // namespace velkor::allergies
