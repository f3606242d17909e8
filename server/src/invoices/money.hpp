#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace velkor::billing {

// Rupees as the billing answers give them: a decimal text with two places ("1200.50",
// "-500.00"), exact where a floating number would not be.
inline std::string rupees_text(std::int64_t paise) {
    const std::int64_t whole = std::llabs(paise) / 100;
    const std::int64_t cents = std::llabs(paise) % 100;
    char text[40];
    std::snprintf(text, sizeof text, "%s%lld.%02lld", paise < 0 ? "-" : "",
                  static_cast<long long>(whole), static_cast<long long>(cents));
    return text;
}

// Ten crore rupees: far above any real bill, far below where sums of paise could overflow.
inline constexpr std::int64_t kMaxAmountRupees = 100'000'000;
// Units on one line.
inline constexpr std::int64_t kMaxQuantity = 10'000;

}  // namespace velkor::billing
