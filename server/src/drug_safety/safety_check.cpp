/*
 * Compares candidate drugs with a patient's allergies, with one another and with what the patient
 * already takes, and returns the findings as alerts sorted by severity. check_drugs walks the
 * combinations; the matching helpers answer one question each, and an empty string or null pointer
 * from them means no finding. Ingredients are compared as exact strings, so they must arrive in
 * lower case to meet the allergen text lowered here. Nothing is stored: the result depends on the
 * arguments alone.
 */
#include "drug_safety/safety_check.hpp"

#include <algorithm>
#include <cctype>

#include "shared/body_readers.hpp"

namespace velkor::drug_safety {

namespace {

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// "Severe" with the reaction "rash" gives "severe: rash"; without a reaction it is just "severe".
std::string severity_words(const AllergyFact& allergy) {
    std::string words = lower(allergy.severity);
    if (!allergy.reaction.empty()) words += ": " + allergy.reaction;
    return words;
}

// The ingredient of `drug` an allergy names, or empty when it names none.
std::string allergy_match(const DrugTable& table, const AllergyFact& allergy,
                          const CheckedDrug& drug) {
    // A class allergy is matched only through the table: the first ingredient that belongs to the
    // allergy's class is returned, and names are not compared.
    if (allergy.allergen_type == "CLASS") {
        const std::string code = allergy.class_code.value_or("");
        for (const auto& ingredient : drug.ingredients) {
            const auto it = table.classes_of.find(ingredient);
            if (it != table.classes_of.end() && it->second.contains(code)) return ingredient;
        }
        return {};
    }
    if (allergy.allergen_type != "DRUG") return {};
    // The same drug id is a match whatever the ingredients. A drug without ingredients answers
    // with its lowered name, because an empty result would read as no match.
    if (allergy.drug_id && *allergy.drug_id == drug.id) {
        return drug.ingredients.empty() ? lower(drug.name) : drug.ingredients.front();
    }
    // The allergen drug's ingredients, or the allergen's own words as one.
    std::vector<std::string> named = allergy.drug_ingredients;
    // An allergy noted only as "Ibuprofen" becomes the single ingredient "ibuprofen", and so also
    // finds combination drugs that contain it.
    if (named.empty()) named.push_back(lower(trimmed(allergy.allergen)));
    for (const auto& ingredient : drug.ingredients) {
        if (std::find(named.begin(), named.end(), ingredient) != named.end()) return ingredient;
    }
    // Catches a drug whose name equals the allergen although none of its listed ingredients does.
    if (lower(drug.name) == lower(trimmed(allergy.allergen))) return lower(drug.name);
    return {};
}

// Rules have no direction, so each is tried with its terms both ways round. The smallest severity
// value wins, and the strict < keeps the earlier rule on a tie. The pointer leads into
// table.interactions and is valid only while the table stays unchanged.
const Interaction* interaction_between(const DrugTable& table, const std::set<std::string>& a,
                                       const std::set<std::string>& b) {
    const Interaction* found = nullptr;
    for (const auto& rule : table.interactions) {
        const bool hit = (a.contains(rule.first_term) && b.contains(rule.second_term)) ||
                         (a.contains(rule.second_term) && b.contains(rule.first_term));
        if (hit && (!found || rule.severity < found->severity)) found = &rule;
    }
    return found;
}

// Stops at the first match in a's order, so two drugs with two ingredients in common still give
// one duplicate alert.
std::string shared_ingredient(const CheckedDrug& a, const CheckedDrug& b) {
    for (const auto& ingredient : a.ingredients) {
        if (std::find(b.ingredients.begin(), b.ingredients.end(), ingredient) !=
            b.ingredients.end()) {
            return ingredient;
        }
    }
    return {};
}

}  // namespace

std::vector<Alert> check_drugs(const DrugTable& table, const std::vector<CheckedDrug>& candidates,
                               const std::vector<AllergyFact>& allergies,
                               const std::vector<ActiveMedication>& active) {
    std::vector<Alert> alerts;
    for (const auto& drug : candidates) {
        for (const auto& allergy : allergies) {
            const std::string ingredient = allergy_match(table, allergy, drug);
            if (ingredient.empty()) continue;
            std::string message = "Recorded allergy to " + allergy.allergen + " (" +
                                  severity_words(allergy) + "): " + drug.name;
            // Left out when the drug is named after the ingredient: "Ibuprofen contains ibuprofen"
            // would add nothing.
            if (lower(drug.name) != ingredient) message += " contains " + ingredient;
            // The level is fixed; the allergy's own severity shows only in the text.
            alerts.push_back({Severity::Contraindicated,
                              AlertKind::Allergy,
                              {drug.id},
                              message + ". Choose another drug or record why it is given."});
        }
    }

    // Pairs among the candidates, then each candidate with what the patient already takes.
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const auto& a = candidates[i];
        // Kept for the whole round, since it is needed against each later candidate and each
        // active medication.
        const auto a_terms = table.terms(a);
        // Starting at i + 1 reports a pair once: A, B and C give AB, AC and BC.
        for (std::size_t j = i + 1; j < candidates.size(); ++j) {
            const auto& b = candidates[j];
            // The continue below spares a repeated drug the ingredient and interaction tests,
            // which would compare it with itself.
            if (a.id == b.id) {
                alerts.push_back({Severity::Major,
                                  AlertKind::Duplicate,
                                  {a.id},
                                  a.name + " is on the list twice."});
                continue;
            }
            if (const auto same = shared_ingredient(a, b); !same.empty()) {
                alerts.push_back({Severity::Major,
                                  AlertKind::Duplicate,
                                  {a.id, b.id},
                                  a.name + " and " + b.name + " both contain " + same +
                                      ": check the total dose."});
            }
            if (const auto* rule = interaction_between(table, a_terms, table.terms(b))) {
                alerts.push_back({rule->severity,
                                  AlertKind::Interaction,
                                  {a.id, b.id},
                                  a.name + " with " + b.name + ": " + rule->reason + "."});
            }
        }
        for (const auto& med : active) {
            const auto& b = med.drug;
            // Here a duplicate is Minor, not Major as among the candidates, and the interaction
            // test still runs even for the same drug.
            if (a.id == b.id || !shared_ingredient(a, b).empty()) {
                alerts.push_back(
                    {Severity::Minor,
                     AlertKind::Duplicate,
                     {a.id, b.id},
                     "Already taking " + b.name + " (" + med.source + ")" +
                         (a.id == b.id ? "" : ", which also contains " + shared_ingredient(a, b)) +
                         "."});
            }
            if (const auto* rule = interaction_between(table, a_terms, table.terms(b))) {
                alerts.push_back({rule->severity,
                                  AlertKind::Interaction,
                                  {a.id, b.id},
                                  a.name + " with " + b.name + ", already taken (" + med.source +
                                      "): " + rule->reason + "."});
            }
        }
    }
    // Smallest severity value first. The sort is stable, so within one level allergies stay ahead
    // of pairs, and pairs keep the order of the candidates.
    std::stable_sort(alerts.begin(), alerts.end(),
                     [](const Alert& x, const Alert& y) { return x.severity < y.severity; });
    return alerts;
}

}  // namespace velkor::drug_safety
