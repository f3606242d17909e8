/*
 * Holds the data passed between the daycare routes, service and repository. An Admission or
 * Observation is filled from a request body and travels down to the insert statements, while a
 * DaycareRow comes back up from the list query. DaycareRow also describes its own columns, so the
 * SELECT list and the struct are kept in one place.
 */
#pragma once

#include <optional>
#include <string>
#include <tuple>

#include "db/record.hpp"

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

    // Ties each SQL column to the member that receives it. The prefixes `a` and `p` are the
    // aliases of daycare_admissions and patients in DaycareRepository::current, so a query built
    // from these columns must use the same ones.
    static constexpr auto fields() {
        using D = DaycareRow;
        return std::tuple{db::field("a.id", "", &D::admission_id),
                          db::field("a.visit_id", "visit_id", &D::visit_id),
                          db::field("a.patient_id", "patient_id", &D::patient_id),
                          db::field("p.mrn", "mrn", &D::mrn),
                          db::field("p.first_name", "first_name", &D::first_name),
                          db::field("p.last_name", "last_name", &D::last_name),
                          db::field("a.bed_number", "bed_number", &D::bed_number),
                          db::field("a.procedure_name", "procedure_name", &D::procedure_name),
                          db::field("a.admitted_at", "admitted_at", &D::admitted_at),
                          db::field("a.expected_duration_hours", "expected_duration_hours",
                                    &D::expected_duration_hours)};
    }
};

// The visit is named by the client and is still unchecked here; DaycareService::admit looks it up.
// An empty optional is stored as NULL.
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
    // The diastolic figure needs no test of its own: read_observation sets it together with the
    // systolic one or not at all.
    [[nodiscard]] bool has_vitals() const {
        return temperature.has_value() || systolic.has_value() || pulse_rate.has_value();
    }
};

}  // namespace velkor::daycare
