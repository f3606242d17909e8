/*
 * Works out a line's units as doses per day times days, read from free text. The drug's form is
 * checked first, then frequency and duration are parsed separately. If one of the three is not
 * understood the result is none, not a guess.
 */
#include "prescriptions/dose_quantity.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <regex>

#include "shared/body_readers.hpp"

namespace velkor::prescriptions {

namespace {

std::string lower_trimmed(const std::string& text) {
    std::string out = trimmed(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Tries the dashed pattern of two to six numbers first, where "1-0-1" sums to 2, then the word
// list. A bare "2" fits neither and gives none.
std::optional<std::int64_t> doses_per_day(const std::string& frequency) {
    const std::string text = lower_trimmed(frequency);
    // "1-0-1", "1-1-1-1", "0-0-1": doses at each time of day.
    static const std::regex kPattern(R"((\d+)(\s*-\s*\d+){1,5})");
    if (std::regex_match(text, kPattern)) {
        std::int64_t sum = 0;
        static const std::regex kDigits(R"(\d+)");
        for (auto it = std::sregex_iterator(text.begin(), text.end(), kDigits);
             it != std::sregex_iterator(); ++it) {
            sum += std::stoll(it->str());
        }
        // "0-0-0" fits the pattern but prescribes nothing, so it counts as unknown.
        return sum > 0 ? std::optional(sum) : std::nullopt;
    }
    // Words must be lower case, as the text has been lowered. Keep the size equal to the number of
    // entries: spare places would hold null pointers, which the comparison cannot take.
    static const std::array<std::pair<const char*, std::int64_t>, 14> kWords{{
        {"od", 1},
        {"qd", 1},
        {"hs", 1},
        {"once daily", 1},
        {"once a day", 1},
        {"bd", 2},
        {"bid", 2},
        {"twice daily", 2},
        {"twice a day", 2},
        {"tds", 3},
        {"tid", 3},
        {"thrice daily", 3},
        {"qid", 4},
        {"qds", 4},
    }};
    for (const auto& [word, count] : kWords) {
        if (text == word) return count;
    }
    return std::nullopt;
}

std::optional<std::int64_t> days_of(const std::string& duration) {
    static const std::regex kDuration(R"((\d{1,3})\s*(days?|d|weeks?|w|months?|m)?)");
    std::smatch match;
    const std::string text = lower_trimmed(duration);
    if (!std::regex_match(text, match, kDuration)) return std::nullopt;
    const std::int64_t n = std::stoll(match[1].str());
    const std::string unit = match[2].str();
    // The pattern has limited the unit, so its first letter decides: "5" gives 5, "2 weeks" 14, "1
    // month" 30.
    if (unit.empty() || unit[0] == 'd') return n;
    if (unit[0] == 'w') return n * 7;
    return n * 30;
}

// Whole-word match on the singular; "tablets" gives false.
bool counted_in_units(const std::string& form) {
    const std::string text = lower_trimmed(form);
    return text == "tablet" || text == "capsule" || text == "sachet";
}

}  // namespace

std::optional<std::int64_t> units_to_dispense(const std::string& frequency,
                                              const std::string& duration,
                                              const std::string& form) {
    if (!counted_in_units(form)) return std::nullopt;
    const auto per_day = doses_per_day(frequency);
    const auto days = days_of(duration);
    if (!per_day || !days || *days == 0) return std::nullopt;
    const std::int64_t units = *per_day * *days;
    // "TDS" for "5 days" gives 15. "1-1-1" for "999 months" would be 89,910, over the ceiling, so
    // it gives none.
    return units > 0 && units <= 10'000 ? std::optional(units) : std::nullopt;
}

}  // namespace velkor::prescriptions
