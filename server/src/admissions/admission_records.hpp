#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "shared/role.hpp"

namespace velkor::admissions {

// One stay, with the patient, placement and doctor it names.
struct Admission {
    std::string id;
    std::string admission_number;
    std::string patient_id;
    std::string first_name;
    std::string last_name;
    std::string mrn;
    std::string gender;
    std::optional<std::string> dob;
    std::optional<std::string> phone;
    std::string ward_id;
    std::string ward_name;
    std::string bed_id;
    std::string bed_number;
    std::optional<std::string> attending_doctor_id;  // none until a doctor takes the case
    std::string doctor_name;                         // empty without a doctor
    std::string status;
    std::string admitted_at;
    std::optional<std::string> discharged_at;
    std::string admission_type;
    std::string chief_complaint;
    std::string provisional_diagnosis;
    std::optional<std::string> referral_type;
    std::optional<std::string> referred_by_doctor_name;
    std::optional<std::string> referral_doctor_id;
    std::optional<std::string> referral_from;
    std::optional<std::string> guardian_name;
    std::optional<std::string> guardian_relation;
    std::optional<std::string> guardian_phone;
    bool mlc_case = false;
    std::optional<std::string> mlc_reference;
    std::optional<std::string> diet_preference;
    std::optional<std::string> bed_preference;
    bool is_mediclaim = false;
    bool is_corporate = false;
    bool is_reimbursement = false;
    bool swasthya_sathi_claimed = false;
    int los_days = 1;  // the admission's day is day 1
};

// A checked admission request.
struct AdmissionRequest {
    std::string patient_id;
    std::optional<std::string> opd_visit_id;
    std::string ward_id;
    std::string bed_id;
    std::optional<std::string> attending_doctor_id;
    std::string admission_type;
    std::string chief_complaint;
    std::string provisional_diagnosis;
    bool mlc_case = false;
    std::optional<std::string> mlc_reference;
    std::optional<std::string> referral_type;
    std::optional<std::string> referred_by_doctor_name;
    std::optional<std::string> referral_doctor_id;
    std::optional<std::string> guardian_name;
    std::optional<std::string> guardian_relation;
    std::optional<std::string> guardian_phone;
    std::optional<std::string> diet_preference;
    std::optional<std::string> bed_preference;
    bool is_mediclaim = false;
    bool is_corporate = false;
    bool is_reimbursement = false;
    bool swasthya_sathi_claimed = false;
};

struct TransferRequest {
    std::string new_ward_id;
    std::string new_bed_id;
    std::string reason;
    bool is_mediclaim = false;
    bool is_corporate = false;
};

struct BedTransfer {
    std::string id;
    std::string transferred_at;
    std::string from_ward_name;
    std::string from_bed_number;
    std::string to_ward_name;
    std::string to_bed_number;
    std::string reason;
    bool is_mediclaim = false;
    bool is_corporate = false;
    std::string transferred_by_name;
};

struct RegisterFilter {
    std::string status;  // ALL, ACTIVE or DISCHARGED
    std::optional<std::string> from;
    std::optional<std::string> to;
};

}  // namespace velkor::admissions
