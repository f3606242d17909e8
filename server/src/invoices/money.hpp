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
// Ceilings of one desk invoice line and of one invoice: twenty-five lakh rupees, beyond any
// outpatient bill, so that a slip of the keyboard (an extra row of nines) is refused outright.
inline constexpr std::int64_t kMaxLinePaise = 2'500'000 * 100LL;
inline constexpr std::int64_t kMaxInvoicePaise = 2'500'000 * 100LL;
inline constexpr const char* kMaxInvoiceText = "\u20B925,00,000.00";
// Units on one line.
inline constexpr std::int64_t kMaxQuantity = 10'000;

}  // namespace velkor::billing
