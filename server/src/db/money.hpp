#pragma once

#include <cstdint>
#include <string>

namespace velkor::db {

// Money is stored as whole paise and answered as rupees, a JSON number (paise / 100, so 500.0,
// 12.5, 0.05). The one conversion each way; the body readers in shared/ parse what clients send.
inline double rupees(std::int64_t paise) { return static_cast<double>(paise) / 100.0; }

// The text nlohmann-json prints for `rupees(paise)`, written without a JSON value: whole rupees
// as `N.0`, otherwise the one or two decimals that give back the same number.
void append_rupees(std::string& out, std::int64_t paise);

}  // namespace velkor::db
