/*
 * Turns amounts and text from requests into the forms the laboratory code compares and stores.
 */
#include "lab_catalog/lab_terms.hpp"

#include <cstdlib>
#include <regex>

namespace velkor::lab {

// The pattern keeps out what strtod alone would take, such as "1e3", "inf" or "12abc". A sign is
// allowed, so "-5" gives -500 and callers must refuse negatives themselves.
std::optional<std::int64_t> amount_paise(const nlohmann::json& value) {
    if (value.is_number()) return rupees_to_paise(value.get<double>());
    if (value.is_string()) {
        static const std::regex decimal(R"(\s*[+-]?(\d+(\.\d*)?|\.\d+)\s*)");
        const std::string text = value.get<std::string>();
        if (!std::regex_match(text, decimal)) return std::nullopt;
        return rupees_to_paise(std::strtod(text.c_str(), nullptr));
    }
    return std::nullopt;
}

// The early return matters for blank text, where substr would throw on npos.
std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

std::size_t char_length(const std::string& text) {
    std::size_t count = 0;
    for (const unsigned char c : text) {
        if ((c & 0xC0) != 0x80) ++count;
    }
    return count;
}

}  // namespace velkor::lab
