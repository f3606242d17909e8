#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velkor::db {

// Money is stored as whole paise. Answers give rupees in one of two forms, each the one form of
// its screens: a JSON number (paise / 100: 500.0, 12.5, 0.05) in the catalogues, the pharmacy and
// the registers, and a decimal text with two places ("1200.50") in the billing answers, exact
// where a floating number would not be. The body readers (shared/body_readers.hpp) read amounts
// sent in rupees back into paise.
inline double rupees(std::int64_t paise) { return static_cast<double>(paise) / 100.0; }

// Rupees written as a decimal ("1200", "1200.5", "1200.50", "-3") as paise; none for anything
// else, a third decimal other than 0 included (amounts are never rounded to the paisa).
std::optional<std::int64_t> parse_rupees(std::string_view text);

// The billing answers' form: "1200.50", "-500.00".
std::string rupees_text(std::int64_t paise);

// Ten crore rupees: far above any real bill, far below where sums of paise could overflow.
inline constexpr std::int64_t kMaxAmountRupees = 100'000'000;
// Units on one bill line (desk invoices and in-patient charges).
inline constexpr std::int64_t kMaxQuantity = 10'000;

// The text nlohmann-json prints for `rupees(paise)`, written without a JSON value: whole rupees
// as `N.0`, otherwise the one or two decimals that give back the same number.
void append_rupees(std::string& out, std::int64_t paise);

}  // namespace velkor::db
