/*
 * Translates the drug-safety enums to and from their text codes, splits generic names into
 * ingredients, and works out a drug's terms and whether a result blocks. One table per enum serves
 * both directions for contexts and severities, so a code that was written out parses back to the
 * same value. Ingredients leave the splitter in lower case and DrugTable::terms looks them up by
 * exact match, so the table's ingredient keys must be in lower case too.
 */
#include "drug_safety/safety_records.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace velkor::drug_safety {

namespace {

constexpr std::array<std::pair<Context, std::string_view>, 3> kContexts{
    {{Context::Prescribing, "PRESCRIBING"},
     {Context::WardOrder, "WARD_ORDER"},
     {Context::Dispensing, "DISPENSING"}}};
constexpr std::array<std::pair<Severity, std::string_view>, 3> kSeverities{
    {{Severity::Contraindicated, "CONTRAINDICATED"},
     {Severity::Major, "MAJOR"},
     {Severity::Minor, "MINOR"}}};

// A value without a row in the table gives an empty view, not an error, so a new enumerator needs
// its row here.
template <typename E, std::size_t N>
std::string_view name_in(const std::array<std::pair<E, std::string_view>, N>& table, E value) {
    for (const auto& [e, name] : table) {
        if (e == value) return name;
    }
    return {};
}

// The match is case-sensitive: "MAJOR" parses and "major" gives nullopt, so a caller that accepts
// either case folds it first.
template <typename E, std::size_t N>
std::optional<E> parse_in(const std::array<std::pair<E, std::string_view>, N>& table,
                          std::string_view name) {
    for (const auto& [e, text] : table) {
        if (text == name) return e;
    }
    return std::nullopt;
}

}  // namespace

std::string_view context_name(Context context) { return name_in(kContexts, context); }
std::optional<Context> parse_context(std::string_view name) { return parse_in(kContexts, name); }
std::string_view severity_name(Severity severity) { return name_in(kSeverities, severity); }
std::optional<Severity> parse_severity(std::string_view name) {
    return parse_in(kSeverities, name);
}

std::string_view kind_name(AlertKind kind) {
    switch (kind) {
        case AlertKind::Allergy:
            return "ALLERGY";
        case AlertKind::Interaction:
            return "INTERACTION";
        case AlertKind::Duplicate:
            return "DUPLICATE";
    }
    return {};
}

std::vector<std::string> ingredients_of(const std::string& generic_name) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start <= generic_name.size()) {
        // Without a further '+' the end is clamped to the length, so the next start is past it and
        // the loop ends; npos + 1 would wrap to 0 and start over.
        const auto end = std::min(generic_name.find('+', start), generic_name.size());
        std::string part = generic_name.substr(start, end - start);
        std::transform(part.begin(), part.end(), part.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        // Blank parts are dropped, so "a + + b" gives "a" and "b", and spaces inside a part stay.
        const auto first = part.find_first_not_of(" \t");
        if (first != std::string::npos) {
            out.push_back(part.substr(first, part.find_last_not_of(" \t") - first + 1));
        }
        start = end + 1;
    }
    return out;
}

std::set<std::string> DrugTable::terms(const CheckedDrug& drug) const {
    std::set<std::string> out(drug.ingredients.begin(), drug.ingredients.end());
    for (const auto& ingredient : drug.ingredients) {
        // An ingredient that belongs to no class still counts as a term by itself.
        if (const auto it = classes_of.find(ingredient); it != classes_of.end()) {
            out.insert(it->second.begin(), it->second.end());
        }
    }
    return out;
}

bool CheckResult::blocks() const {
    return std::any_of(alerts.begin(), alerts.end(),
                       [](const Alert& a) { return a.severity == Severity::Contraindicated; });
}

}  // namespace velkor::drug_safety
