#include "db/money.hpp"

#include <charconv>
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
        out.push_back('-');
    }
    const std::uint64_t magnitude = paise < 0 ? -static_cast<std::uint64_t>(paise) : paise;
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, magnitude / 100).ptr;
    out.append(digits, end);
    out.push_back('.');
    const auto cents = static_cast<char>(magnitude % 100);
    out.push_back(static_cast<char>('0' + cents / 10));
    if (cents % 10 != 0) {
        out.push_back(static_cast<char>('0' + cents % 10));
    }
}

}  // namespace velkor::db
