#pragma once

#include <optional>
#include <string>
#include <vector>

#include "shared/role.hpp"

namespace velkor::discharge {

// Discharge is a clinical decision: only doctors and administrators write summaries, discharge
// a patient or read the finalised document.
inline const std::vector<Role> kDischargers{Role::Admin, Role::Doctor};

struct Medication {
    std::string name;
    std::string dose;
    std::string frequency;
    std::string duration;  // days, as the doctor wrote it
};

// The clinical summary of one stay.
struct Summary {
    std::string id;
    std::string admission_id;
    std::string final_diagnosis;
    std::string procedures_performed;
    std::string hospital_course;
    std::string discharge_condition = "STABLE";
    std::optional<std::string> follow_up_date;
    std::string discharge_instructions;
    std::string diet_advice;
    std::string activity_advice;
    std::vector<Medication> medications;
    std::string status = "DRAFT";  // DRAFT or FINALIZED
    std::optional<std::string> finalized_at;
    std::optional<std::string> finalized_by_name;
};

// The stay as the discharge needs it.
struct Stay {
    std::string id;
    std::string admission_number;
    std::string status;
    std::string bed_id;
    std::string ward_name;
    std::string bed_number;
    std::string first_name;
    std::string last_name;
    std::string mrn;
    std::string gender;
    std::string doctor_name;
    std::string admitted_at;
    std::optional<std::string> discharged_at;
    std::optional<std::string> discharge_type;
};

}  // namespace velkor::discharge
