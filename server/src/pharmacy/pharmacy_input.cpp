/*
 * Turns members of a parsed JSON body into checked values for the pharmacy's records. A reader
 * either returns a value inside its limits or throws BadRequest, so a caller never carries on with
 * half-checked input. The text readers are layered: the required form calls the optional one,
 * which trims and then counts characters. Only a compiled pattern is kept between calls.
 */
#include "pharmacy/pharmacy_input.hpp"

#include <cmath>
#include <regex>

#include "shared/body_readers.hpp"
#include "shared/http_error.hpp"
#include "shared/ids.hpp"

namespace velkor::pharmacy {

namespace {

constexpr std::int64_t kMaxPaise = 100'000'000LL * 100;  // ten crore rupees

// Counts every byte except UTF-8 continuation bytes (10xxxxxx), so "é", two bytes long, counts as
// one character.
std::size_t characters(const std::string& text) {
    std::size_t count = 0;
    for (const unsigned char c : text) {
        if ((c & 0xC0U) != 0x80U) {
            ++count;
        }
    }
    return count;
}

}  // namespace

// Works in whole paise from here on, so later sums need no fractions. A JSON integer is taken as
// rupees: 12 gives 1200.
std::int64_t price_paise(const Json& body, const std::string& key) {
    const auto it = body.find(key);
    const std::string message =
        "Field '" + key + "' must be an amount above 0 with at most two decimals";
    if (it == body.end() || it->is_null()) {
        throw BadRequest("Field '" + key + "' is required");
    }
    std::int64_t paise = 0;
    if (it->is_number_integer()) {
        const auto value = it->get<std::int64_t>();
        // The limit is compared in rupees, before the multiplication, so the product cannot
        // overflow.
        if (value <= 0 || value > kMaxPaise / 100) {
            throw BadRequest(message);
        }
        paise = value * 100;
    } else if (it->is_number_float()) {
        const double value = it->get<double>();
        const double scaled = value * 100.0;
        // 12.34 lands within the tolerance of 1234 and passes; 12.345 scales to 1234.5, half a
        // paisa from its rounded value, and is refused.
        const double rounded = std::round(scaled);
        // Binary fractions: 12.34 * 100 is 1233.9999…; more than two decimals is refused.
        if (!std::isfinite(value) || std::fabs(scaled - rounded) > 1e-6 || rounded <= 0 ||
            rounded > static_cast<double>(kMaxPaise)) {
            throw BadRequest(message);
        }
        paise = static_cast<std::int64_t>(rounded);
    } else if (it->is_string()) {
        // Nine digits at most keep std::stoll and the multiplication by 100 well in range. Signs,
        // exponents and a bare trailing point ("12.") do not match.
        static const std::regex decimal(R"(^\s*(\d{1,9})(?:\.(\d{1,2}))?\s*$)");
        std::smatch match;
        const std::string text = it->get<std::string>();
        if (!std::regex_match(text, match, decimal)) {
            throw BadRequest(message);
        }
        std::string fraction = match[2].str();
        // Pads on the right: "12.5" captures "5", which becomes "50" and gives 1250; without a
        // fraction, "" becomes "00".
        fraction.resize(2, '0');
        paise = std::stoll(match[1].str()) * 100 + std::stoll(fraction);
        // "0.00" and "999999999" both match the pattern, so zero and the upper limit still have to
        // be checked here.
        if (paise <= 0 || paise > kMaxPaise) {
            throw BadRequest(message);
        }
    } else {
        throw BadRequest(message);
    }
    return paise;
}

std::int64_t whole_number(const Json& body, const std::string& key, std::int64_t min,
                          std::int64_t max) {
    const auto it = body.find(key);
    if (it == body.end() || it->is_null()) {
        throw BadRequest("Field '" + key + "' is required");
    }
    const std::string message = "Field '" + key + "' must be a whole number from " +
                                std::to_string(min) + " to " + std::to_string(max);
    std::int64_t value = 0;
    if (it->is_number_integer()) {
        value = it->get<std::int64_t>();
    } else if (it->is_number_float()) {
        const double number = it->get<double>();
        // 3.0 is accepted as 3. The size check must come before the cast, since casting a double
        // outside the integer's range is undefined.
        if (!std::isfinite(number) || std::floor(number) != number || std::fabs(number) > 1e12) {
            throw BadRequest(message);
        }
        value = static_cast<std::int64_t>(number);
    } else {
        throw BadRequest(message);
    }
    if (value < min || value > max) {
        throw BadRequest(message);
    }
    return value;
}

// Trimming comes first, so surrounding blanks do not count towards the limit. Text that is too
// long is refused, not cut.
std::string optional_bounded_text(const Json& body, const std::string& key, std::size_t max_chars) {
    const std::string value = trimmed(optional_text(body, key).value_or(""));
    if (characters(value) > max_chars) {
        throw BadRequest("Field '" + key + "' is too long (at most " + std::to_string(max_chars) +
                         " characters)");
    }
    return value;
}

std::string bounded_text(const Json& body, const std::string& key, std::size_t max_chars) {
    const std::string value = optional_bounded_text(body, key, max_chars);
    // The value is already trimmed, so a text of blanks alone counts as missing.
    if (value.empty()) {
        throw BadRequest("Field '" + key + "' is required");
    }
    return value;
}

std::string id_field(const Json& body, const std::string& key) {
    const std::string value = required_text(body, key);
    if (!ids::is_valid_id(value)) {
        throw BadRequest("Field '" + key + "' is not a valid id");
    }
    return value;
}

// Returns a reference into `body`, not a copy, so `body` must outlive the result.
const Json& object_list(const Json& body, const std::string& key, std::size_t max) {
    const auto it = body.find(key);
    if (it == body.end() || !it->is_array() || it->empty()) {
        throw BadRequest("Field '" + key + "' must be a list with at least one entry");
    }
    if (it->size() > max) {
        throw BadRequest("Field '" + key + "' has more than " + std::to_string(max) + " entries");
    }
    for (const auto& entry : *it) {
        if (!entry.is_object()) {
            throw BadRequest("Each entry of '" + key + "' must be an object");
        }
    }
    return *it;
}

// The match is exact: "h1" or "H " gives false.
bool is_scheduled(const std::string& schedule_class) {
    return schedule_class == "H" || schedule_class == "H1" || schedule_class == "X";
}

}  // namespace velkor::pharmacy
