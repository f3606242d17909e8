#pragma once

#include <optional>
#include <string>

namespace velkor::daycare {

// A visit held in daycare, with the patient's names for the list.
struct DaycareRow {
    std::string admission_id;
    std::string visit_id;
    std::string patient_id;
    std::string mrn;
    std::string first_name;
    std::string last_name;
    std::optional<std::string> bed_number;
    std::optional<std::string> procedure_name;
    std::string admitted_at;
    std::optional<double> expected_duration_hours;
};

struct Admission {
    std::string visit_id;
    std::optional<std::string> bed_number;
    std::optional<std::string> procedure_name;
    std::optional<double> expected_duration_hours;
};

// A vitals update as typed, with the figures read from it (none where a field was left empty).
struct Observation {
    std::string temp;
    std::string bp;
    std::string pulse;
    std::string notes;
    std::optional<double> temperature;
    std::optional<std::int64_t> systolic;
    std::optional<std::int64_t> diastolic;
    std::optional<std::int64_t> pulse_rate;
    [[nodiscard]] bool has_vitals() const {
        return temperature.has_value() || systolic.has_value() || pulse_rate.has_value();
    }
};

}  // namespace velkor::daycare
