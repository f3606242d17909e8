#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "shared/role.hpp"

namespace velkor::theatre {

// The theatre list is run by the clinical staff: surgeons and anaesthetists book and complete
// cases, nurses keep the checklist and open the theatre.
inline const std::vector<Role> kTheatreStaff{Role::Admin, Role::Doctor, Role::Nurse};

inline constexpr int kMaxDurationMins = 1440;

struct TeamMember {
    std::string id;
    std::string role;  // ASSISTANT, SCRUB_NURSE, CIRCULATING_NURSE or TECHNICIAN
    std::string staff_user_id;
    std::string name;
    std::string staff_role;
};

struct Checklist {
    bool consent_signed = false;
    bool fasting_confirmed = false;
    bool site_marked = false;
    bool blood_arranged = false;
};

// One booked procedure as the schedule shows it.
struct Schedule {
    std::string id;
    std::string ward_id;
    std::string ward_name;
    std::optional<std::string> admission_id;
    std::optional<std::string> opd_visit_id;
    std::string patient_id;
    std::string patient_first;
    std::string patient_last;
    std::string uhid;
    std::string surgeon_id;
    std::string surgeon_first;
    std::string surgeon_last;
    std::optional<std::string> anaesthetist_id;
    std::optional<std::string> anaesthetist_name;
    std::string procedure_name;
    std::string procedure_code;
    std::string ot_type;
    std::string ot_grade;
    std::string anaesthesia_type;
    std::string scheduled_at;  // the local wall time as booked, YYYY-MM-DDTHH:MM[:SS]
    std::int64_t estimated_duration_mins = 0;
    std::string status;
    std::optional<Checklist> pre_op_checklist;  // none until first saved
    std::string post_op_notes;
    std::optional<std::string> started_at;
    std::optional<std::string> started_by_name;
    std::optional<std::string> completed_at;
    std::optional<std::string> cancellation_reason;
    std::optional<std::string> cancelled_at;
    std::vector<TeamMember> team;
};

// A new booking as the desk sent it, checked for shape; the records it names are checked in the
// transaction that books it.
struct Booking {
    std::optional<std::string> admission_id;
    std::optional<std::string> opd_visit_id;
    std::string ward_id;
    std::string surgeon_id;
    std::optional<std::string> anaesthetist_id;
    std::string procedure_name;
    std::string procedure_code;
    std::string ot_type = "ELECTIVE";
    std::string ot_grade = "MAJOR";
    std::string anaesthesia_type = "GENERAL";
    std::string scheduled_at;
    std::int64_t estimated_duration_mins = 60;
    std::vector<TeamMember> team;  // role and staff_user_id only
};

}  // namespace velkor::theatre
