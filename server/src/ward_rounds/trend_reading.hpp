#pragma once

#include <cstdint>
#include <optional>

#include "ward_rounds/round_records.hpp"

namespace velkor::ward_rounds {

// The figures of a ward vitals entry that the patient's vitals trend can plot. Ward vitals are
// kept as typed ("98.6", "120", "?"); only plain numbers within a human range are read here.
struct TrendReading {
    std::optional<std::int64_t> pulse;
    std::optional<std::int64_t> systolic;
    std::optional<std::int64_t> diastolic;
    std::optional<std::int64_t> spo2;
    // Degrees Fahrenheit, as the trend shows them.
    std::optional<double> temperature;

    [[nodiscard]] bool empty() const {
        return !pulse && !systolic && !diastolic && !spo2 && !temperature;
    }
};

// Wards take temperatures in either scale; a reading of 25–45 can only be Celsius and is turned
// into Fahrenheit.
TrendReading trend_reading(const Vitals& vitals);

}  // namespace velkor::ward_rounds
