/*
 * Converts between whole paise and rupee text by splitting at 100 in integer arithmetic. Only the
 * largest amounts in append_rupees go through a double and the JSON library. The functions share
 * no state, and parse_rupees reports unusable text as an empty optional, not an exception.
 */
#include "db/money.hpp"

#include <array>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>

namespace velkor::db {

void append_rupees(std::string& out, std::int64_t paise) {
    // Past 10^15 rupees nlohmann-json writes an exponent; no real amount gets near it.
    constexpr std::int64_t kPlain = 100'000'000'000'000'000;
    if (paise >= kPlain || paise <= -kPlain) {
        out.append(nlohmann::json(rupees(paise)).dump());
        return;
    }
    if (paise < 0) {
        // The sign goes out separately because -50 / 100 is 0 and would lose it; -50 becomes
        // "-0.5".
        out.push_back('-');
    }
    const std::uint64_t magnitude = paise < 0 ? -static_cast<std::uint64_t>(paise) : paise;
    std::array<char, 24> digits{};
    char* const end =
        std::to_chars(digits.data(), digits.data() + digits.size(), magnitude / 100).ptr;
    out.append(digits.data(), end);
    out.push_back('.');
    const auto cents = static_cast<char>(magnitude % 100);
    out.push_back(static_cast<char>('0' + (cents / 10)));
    // The tenths digit is unconditional and a zero hundredth is dropped: 500 gives "5.0", 1250
    // "12.5", 1205 "12.05".
    if (cents % 10 != 0) {
        out.push_back(static_cast<char>('0' + (cents % 10)));
    }
}

std::string rupees_text(std::int64_t paise) {
    const std::int64_t whole = std::llabs(paise) / 100;
    const std::int64_t cents = std::llabs(paise) % 100;
    char text[40];
    std::snprintf(text, sizeof text, "%s%lld.%02lld", paise < 0 ? "-" : "",
                  static_cast<long long>(whole), static_cast<long long>(cents));
    return text;
}

std::optional<std::int64_t> parse_rupees(std::string_view text) {
    if (text.empty() || text.size() > 18) return std::nullopt;
    std::int64_t whole = 0;
    std::int64_t fraction = 0;
    // -1 means no point seen yet; from 0 up it counts decimals, so a second point is refused.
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
                return std::nullopt;
            }
        } else {
            return std::nullopt;
        }
    }
    // Refuses a lone "-" or ".", while ".5" and "5." pass.
    if (!any_digit) return std::nullopt;
    // A single decimal is tenths: "12.5" leaves 5, scaled to 50, giving 1250 paise.
    if (fraction_digits == 1) fraction *= 10;
    const std::int64_t paise = whole * 100 + fraction;
    return negative ? -paise : paise;
}

}  // namespace velkor::db
