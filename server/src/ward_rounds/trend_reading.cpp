/*
 * Turns ward vitals, kept as typed text, into numbers for the patient's vitals trend.
 * record_ward_vitals stores the typed entry first, then passes it through trend_reading and adds a
 * trend point only if at least one figure was readable. Both writes use the caller's connection.
 */
#include "ward_rounds/trend_reading.hpp"

#include <charconv>
#include <cmath>
#include <string>

#include "shared/ids.hpp"
#include "ward_rounds/round_repository.hpp"

namespace velkor::ward_rounds {

namespace {

std::optional<double> number(const std::string& text) {
    const auto begin = text.find_first_not_of(" \t");
    const auto end = text.find_last_not_of(" \t");
    if (begin == std::string::npos) return std::nullopt;
    double value = 0;
    const char* first = text.data() + begin;
    const char* last = text.data() + end + 1;
    const auto [ptr, error] = std::from_chars(first, last, value);
    // from_chars accepts a prefix, so ptr must reach the end: "120/80" stops at the slash and is
    // refused. It also reads "inf" and "nan", which isfinite rejects.
    if (error != std::errc{} || ptr != last || !std::isfinite(value)) return std::nullopt;
    return value;
}

// The range is tested before rounding, so 100.4 is refused as spo2 although it would round to 100.
std::optional<std::int64_t> whole_in(const std::string& text, double low, double high) {
    const auto value = number(text);
    if (!value || *value < low || *value > high) return std::nullopt;
    return static_cast<std::int64_t>(std::lround(*value));
}

std::optional<double> fahrenheit(const std::string& text) {
    const auto value = number(text);
    if (!value) return std::nullopt;
    // 38.5 becomes 38.5 * 9 / 5 + 32 = 101.3, kept to one decimal. 25–45 maps onto 77–113, the
    // range taken as Fahrenheit below; a value between the two, such as 60, is dropped.
    if (*value >= 25 && *value <= 45) return std::round((*value * 9 / 5 + 32) * 10) / 10;
    if (*value >= 77 && *value <= 113) return value;
    return std::nullopt;
}

}  // namespace

TrendReading trend_reading(const Vitals& vitals) {
    return TrendReading{.pulse = whole_in(vitals.pulse, 20, 300),
                        .systolic = whole_in(vitals.systolic_bp, 40, 300),
                        .diastolic = whole_in(vitals.diastolic_bp, 20, 200),
                        .spo2 = whole_in(vitals.spo2, 0, 100),
                        .temperature = fahrenheit(vitals.temperature)};
}

void record_ward_vitals(db::Connection& connection, const std::string& facility_id,
                        const std::string& admission_id, const std::string& patient_id,
                        const Vitals& vitals, const std::string& author) {
    RoundRepository(connection).insert_vitals(admission_id, vitals, author);
    if (const TrendReading reading = trend_reading(vitals); !empty(reading)) {
        clinical::ClinicalRepository(connection)
            .add_vital_sign(ids::new_id(), facility_id, patient_id, "WARD", reading, author,
                            vitals.recorded_at);
    }
}

}  // namespace velkor::ward_rounds
