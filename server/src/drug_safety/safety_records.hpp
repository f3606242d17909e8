#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "db/record.hpp"

namespace velkor::drug_safety {

// Where a drug meets the patient; each point runs the same check.
enum class Context { Prescribing, WardOrder, Dispensing };
enum class Severity { Contraindicated, Major, Minor };
enum class AlertKind { Allergy, Interaction, Duplicate };

std::string_view context_name(Context context);
std::optional<Context> parse_context(std::string_view name);
std::string_view severity_name(Severity severity);
std::optional<Severity> parse_severity(std::string_view name);
std::string_view kind_name(AlertKind kind);

// A catalogue drug as the check sees it: its ingredients (lower-case, from the generic name).
struct CheckedDrug {
    std::string id;
    std::string name;
    std::vector<std::string> ingredients;
};

// The ingredients of a generic name: "Amoxicillin + Clavulanic acid" gives "amoxicillin" and
// "clavulanic acid".
std::vector<std::string> ingredients_of(const std::string& generic_name);

struct Interaction {
    std::string first_term;
    std::string second_term;
    Severity severity = Severity::Minor;
    std::string reason;
};

// The version in force: which class codes each ingredient belongs to, and the interactions.
struct DrugTable {
    std::string version;
    std::map<std::string, std::set<std::string>> classes_of;  // ingredient -> class codes
    std::map<std::string, std::string> class_names;           // class code -> name
    std::vector<Interaction> interactions;

    // The terms a drug answers to: its ingredients and their class codes.
    [[nodiscard]] std::set<std::string> terms(const CheckedDrug& drug) const;
};

// A recorded allergy as the check reads it.
struct AllergyFact {
    std::string allergen;
    std::string allergen_type;  // DRUG, CLASS, OTHER
    std::optional<std::string> drug_id;
    std::optional<std::string> class_code;
    std::string reaction;
    std::string severity;
    std::vector<std::string> drug_ingredients;  // of the catalogue drug it names
};

// Something the patient is already taking, and where that was seen.
struct ActiveMedication {
    CheckedDrug drug;
    std::string source;  // "ward order", "dispensed 2026-03-01", "pending prescription"
};

struct Alert {
    Severity severity = Severity::Minor;
    AlertKind kind = AlertKind::Interaction;
    std::vector<std::string> drug_ids;
    std::string message;
};

struct CheckResult {
    std::string table_version;
    std::vector<Alert> alerts;
    [[nodiscard]] bool blocks() const;  // a contraindicated alert
};

// What a screen sends to let a contraindicated line through.
struct Override {
    std::string reason;
};

// The drug table's listing: a class with its member ingredients and the facility's catalogue
// drugs that contain one of them.
struct ClassMemberDrug {
    std::string id;
    std::string name;
    std::string generic_name;
    static constexpr auto fields() {
        return std::tuple{
            db::field("id", "id", &ClassMemberDrug::id),
            db::field("name", "name", &ClassMemberDrug::name),
            db::field("generic_name", "generic_name", &ClassMemberDrug::generic_name)};
    }
};

struct DrugClass {
    std::string code;
    std::string name;
    std::vector<std::string> ingredients;
    std::vector<ClassMemberDrug> drugs;
};

struct TableSummary {
    std::string version;
    std::optional<std::string> imported_at;
    std::int64_t classes = 0;
    std::int64_t class_members = 0;
    std::int64_t interactions = 0;
};

}  // namespace velkor::drug_safety
