#pragma once

#include <string>

#include "clinical/clinical_repository.hpp"
#include "db/database.hpp"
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

// Records a ward vitals entry of an admission and, when it has readable figures, the same
// reading as a point of the patient's vitals trend. Every path that records ward vitals (the
// bedside form, the demo data) goes through here, so the desk's trend never misses them.
void record_ward_vitals(db::Connection& connection, const std::string& facility_id,
                        const std::string& admission_id, const std::string& patient_id,
                        const Vitals& vitals, const std::string& author);

}  // namespace velkor::ward_rounds
