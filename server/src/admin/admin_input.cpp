/*
 * Turns the raw JSON bodies, path captures and query flags of administration requests into checked
 * values, and throws an HTTP error for input that breaks a rule. Text is trimmed first and then
 * measured in characters, and blank text counts as absent. Money given as an integer, a float or
 * text ends as integer paise, so the range check compares exact integers.
 */
#include "admin/admin_input.hpp"

#include "shared/http_error.hpp"
#include "shared/ids.hpp"

namespace velkor::admin {

namespace {

std::string trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    // For blank text `first` is npos, and substr would throw on it.
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// Parses "1200", "1200.5", "1200.50" into paise; none for anything else.
std::optional<std::int64_t> parse_decimal_paise(const std::string& text) {
    if (text.empty() || text.size() > 18) return std::nullopt;
    std::int64_t whole = 0;
    std::int64_t fraction = 0;
    // -1 until the decimal point is seen, then the number of digits after it; a second point
    // therefore falls through to the refusal below.
    int fraction_digits = -1;
    bool negative = false;
    std::size_t i = 0;
    if (text[0] == '-') {
        negative = true;
        i = 1;
    }
    bool any_digit = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '.' && fraction_digits < 0) {
            fraction_digits = 0;
        } else if (c >= '0' && c <= '9') {
            any_digit = true;
            if (fraction_digits < 0) {
                whole = whole * 10 + (c - '0');
            } else if (++fraction_digits <= 2) {
                fraction = fraction * 10 + (c - '0');
            } else if (c != '0') {
                // Digits past the second are accepted only when zero: "12.500" gives 1250 paise,
                // "12.345" is refused.
                return std::nullopt;
            }
        } else {
            return std::nullopt;
        }
    }
    // Refuses "-", "." and "-.", which pass the loop without a digit.
    if (!any_digit) return std::nullopt;
    // A single decimal stands for tens of paise: "1200.5" has fraction 5, made 50, and gives
    // 120050.
    if (fraction_digits == 1) fraction *= 10;
    const std::int64_t paise = whole * 100 + fraction;
    // The sign is applied last, so that "-0.50" gives -50 although its whole part is 0.
    return negative ? -paise : paise;
}

}  // namespace

std::size_t char_count(const std::string& text) {
    std::size_t count = 0;
    for (const unsigned char c : text) {
        // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so a two-byte letter
        // counts once. A combining mark is a code point of its own and counts separately.
        if ((c & 0xC0) != 0x80) ++count;
    }
    return count;
}

void check_own_facility(const Json& body, const AuthUser& user, const std::string& what) {
    const auto facility = optional_text(body, "facility_id");
    // A body that names no facility, or an empty one, passes; only a different id is refused.
    if (facility && !facility->empty() && *facility != user.facility_id) {
        throw Forbidden(what + " can be changed only in your own facility");
    }
}

// Blank text comes back from optional_field as none, so "   " is reported as a missing field.
std::string text_field(const Json& body, const std::string& key, std::size_t max_chars) {
    auto value = optional_field(body, key, max_chars);
    if (!value) throw BadRequest("Field '" + key + "' is required");
    return *value;
}

std::optional<std::string> optional_field(const Json& body, const std::string& key,
                                          std::size_t max_chars) {
    const auto raw = optional_text(body, key);
    if (!raw) return std::nullopt;
    std::string value = trim(*raw);
    if (value.empty()) return std::nullopt;
    // Measured after trimming, so surrounding spaces do not use up the limit.
    if (char_count(value) > max_chars) {
        throw BadRequest("Field '" + key + "' must be at most " + std::to_string(max_chars) +
                         " characters");
    }
    return value;
}

bool bool_field(const Json& body, const std::string& key, bool fallback) {
    const auto it = body.find(key);
    // An explicit null takes the fallback as well; text such as "true" or the number 1 is refused,
    // not converted.
    if (it == body.end() || it->is_null()) return fallback;
    if (!it->is_boolean()) throw BadRequest("Field '" + key + "' must be true or false");
    return it->get<bool>();
}

std::int64_t paise_field(const Json& body, const std::string& key, std::int64_t min_rupees,
                         std::int64_t max_rupees, std::optional<std::int64_t> fallback) {
    const auto it = body.find(key);
    const std::string range =
        " from " + std::to_string(min_rupees) + " to " + std::to_string(max_rupees);
    if (it == body.end() || it->is_null()) {
        // The fallback is returned as it is, without the range check.
        if (fallback) return *fallback;
        throw BadRequest("Field '" + key + "' is required");
    }
    // Stays empty for a boolean, array or object, which the last check then refuses.
    std::optional<std::int64_t> paise;
    if (it->is_number_integer()) {
        const auto whole = it->get<std::int64_t>();
        // Compared in rupees before scaling, so an integer far out of range is refused before the
        // multiplication by 100 could overflow.
        if (whole < min_rupees || whole > max_rupees) {
            throw BadRequest("Field '" + key + "' must be an amount" + range);
        }
        paise = whole * 100;
    } else if (it->is_number_float()) {
        // Read as the number was written (the shortest text that gives it back, "12.345"), so
        // a third decimal is refused as it is in text, never rounded away.
        paise = parse_decimal_paise(it->dump());
    } else if (it->is_string()) {
        paise = parse_decimal_paise(trim(it->get<std::string>()));
    }
    // The limits are scaled to paise: with a maximum of 500 rupees, "500.00" (50000) passes and
    // "500.01" (50001) does not.
    if (!paise || *paise < min_rupees * 100 || *paise > max_rupees * 100) {
        throw BadRequest("Field '" + key + "' must be an amount" + range +
                         " with at most two decimals");
    }
    return *paise;
}

double rupees(std::int64_t paise) { return static_cast<double>(paise) / 100.0; }

std::string path_id(const httplib::Request& req, std::size_t index) {
    const std::string id = req.matches[index];
    // A malformed id raises NotFound, not BadRequest as the body helpers do.
    if (!ids::is_valid_id(id)) throw NotFound();
    return id;
}

std::optional<bool> query_flag_param(const httplib::Request& req, const std::string& name) {
    const auto text = query_param(req, name);
    if (!text) return std::nullopt;
    if (*text == "true") return true;
    if (*text == "false") return false;
    throw BadRequest("Query parameter '" + name + "' must be true or false");
}

}  // namespace velkor::admin
