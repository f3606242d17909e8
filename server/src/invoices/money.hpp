#pragma once

#include <cstdint>

#include "db/money.hpp"

namespace velkor::billing {

using db::kMaxAmountRupees;
using db::kMaxQuantity;
using db::rupees_text;

// Ceilings of one desk invoice line and of one invoice: twenty-five lakh rupees, beyond any
// outpatient bill, so that a slip of the keyboard (an extra row of nines) is refused outright.
inline constexpr std::int64_t kMaxLinePaise = 2'500'000 * 100LL;
inline constexpr std::int64_t kMaxInvoicePaise = 2'500'000 * 100LL;
inline constexpr const char* kMaxInvoiceText = "\u20B925,00,000.00";

}  // namespace velkor::billing
