/*
 * Turns a JSON number or decimal text into whole paise through rupees_to_paise.
 */
#include "lab_catalog/lab_terms.hpp"

#include <cstdlib>
#include <regex>

namespace velkor::lab {

std::optional<std::int64_t> amount_paise(const nlohmann::json& value) {
    if (value.is_number()) return rupees_to_paise(value.get<double>());
    if (value.is_string()) {
        static const std::regex decimal(R"(\s*[+-]?(\d+(\.\d*)?|\.\d+)\s*)");
        const std::string text = value.get<std::string>();
        // The whole text must match: "250 INR" gives none, though strtod alone would read 250.
        if (!std::regex_match(text, decimal)) return std::nullopt;
        return rupees_to_paise(std::strtod(text.c_str(), nullptr));
    }
    return std::nullopt;
}

}  // namespace velkor::lab
