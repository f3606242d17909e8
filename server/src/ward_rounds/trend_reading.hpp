#pragma once

#include "clinical/clinical_repository.hpp"
#include "ward_rounds/round_records.hpp"

namespace velkor::ward_rounds {

// The figures of a ward vitals entry that the patient's vitals trend can plot. Ward vitals are
// kept as typed ("98.6", "120", "?"); only plain numbers within a human range are read here.
using TrendReading = clinical::VitalSign;

inline bool empty(const TrendReading& reading) {
    return !reading.pulse && !reading.systolic && !reading.diastolic && !reading.spo2 &&
           !reading.temperature;
}

// Wards take temperatures in either scale; a reading of 25–45 can only be Celsius and is turned
// into Fahrenheit.
TrendReading trend_reading(const Vitals& vitals);

}  // namespace velkor::ward_rounds
