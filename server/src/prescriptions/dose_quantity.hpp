#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace velkor::prescriptions {

// Units to hand over for a line, when its frequency ("1-0-1", "BD", "TDS", "once daily") and its
// duration ("5 Days", "2 weeks", "1 month") give it and the drug's form is counted in units
// (tablets, capsules, sachets). None otherwise: "SOS", a syrup, "till review" are asked at the
// counter.
std::optional<std::int64_t> units_to_dispense(const std::string& frequency,
                                              const std::string& duration, const std::string& form);

}  // namespace velkor::prescriptions
