/*
 * Data types for hospital stays and for moves between beds. Admission and BedTransfer describe
 * rows read from the database: their fields() lists tie an SQL expression and a JSON name to a
 * member, so reading and output share one definition. Admission adds derived_json for output that
 * no single column gives. The request types carry what a caller asks for, with ids in place of
 * joined names, and RegisterFilter carries the choice of stays to list.
 */
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "db/record.hpp"

namespace velkor::admissions {

// One stay, with the patient, placement and doctor it names.
struct Admission {
    std::string id;
    std::string admission_number;
    std::string patient_id;
    // Names, MRN, gender, birth date and phone are read through alias p, the patient, and not from
    // the stay's own row.
    std::string first_name;
    std::string last_name;
    // Goes out under three places: `mrn` from the field list, and `uhid` and `patient.mrn` from
    // derived_json. A change to its form reaches all of them.
    std::string mrn;
    std::string gender;
    std::optional<std::string> dob;
    std::optional<std::string> phone;
    std::string ward_id;
    // Joined through alias w, as bed_number is through b, while the two ids come from the stay
    // itself.
    std::string ward_name;
    std::string bed_id;
    std::string bed_number;
    std::optional<std::string> attending_doctor_id;  // none until a doctor takes the case
    std::string doctor_name;                         // empty without a doctor
    std::string status;
    std::string admitted_at;
    // While this is null, the stay's length is counted up to today.
    std::optional<std::string> discharged_at;
    std::string admission_type;
    std::string chief_complaint;
    std::string provisional_diagnosis;
    std::optional<std::string> referral_type;
    std::optional<std::string> referred_by_doctor_name;
    std::optional<std::string> referral_doctor_id;
    // Read back with a stay, but AdmissionRequest has no member for it.
    std::optional<std::string> referral_from;
    std::optional<std::string> guardian_name;
    std::optional<std::string> guardian_relation;
    std::optional<std::string> guardian_phone;
    bool mlc_case = false;
    std::optional<std::string> mlc_reference;
    std::optional<std::string> diet_preference;
    std::optional<std::string> bed_preference;
    // Independent flags, not one choice: the type allows several to be true at once.
    bool is_mediclaim = false;
    bool is_corporate = false;
    bool is_reimbursement = false;
    bool swasthya_sathi_claimed = false;
    // Calendar days, not spans of 24 hours: both times are shifted by the facility's UTC offset
    // and cut to dates, then subtracted, plus 1. With an offset of 330 minutes, admission on the
    // 1st at 20:00 UTC falls on the 2nd locally; discharge on the 4th at 05:00 UTC stays on the
    // 4th, giving 4 - 2 + 1 = 3. The SQL falls back to 1 when the admission date cannot be read,
    // and MAX keeps a discharge dated before the admission from giving less than 1.
    int los_days = 1;  // the admission's day is day 1

    // Dates the stay's length counts follow the facility's calendar.
    static constexpr auto fields() {
        using A = Admission;
        // The aliases a, p, w, b, d and f are not defined here: a query using this list must join
        // its tables under these names. COALESCE on d.name gives text even without a doctor,
        // because doctor_name is a plain string and not an optional. A new column needs both a
        // member and an entry here.
        return std::tuple{
            db::field("a.id", "id", &A::id),
            db::field("a.admission_number", "admission_number", &A::admission_number),
            db::field("a.patient_id", "patient_id", &A::patient_id),
            db::field("p.first_name", "first_name", &A::first_name),
            db::field("p.last_name", "last_name", &A::last_name),
            db::field("p.mrn", "mrn", &A::mrn),
            db::field("p.gender", "gender", &A::gender),
            db::field("p.dob", "dob", &A::dob),
            db::field("p.phone", "phone", &A::phone),
            db::field("a.ward_id", "ward_id", &A::ward_id),
            db::field("w.name", "ward_name", &A::ward_name),
            db::field("a.bed_id", "bed_id", &A::bed_id),
            db::field("b.bed_number", "bed_number", &A::bed_number),
            db::field("a.attending_doctor_id", "attending_doctor_id", &A::attending_doctor_id),
            db::field("COALESCE(d.name, '')", "", &A::doctor_name),
            db::field("a.status", "status", &A::status),
            db::field("a.admitted_at", "admitted_at", &A::admitted_at),
            db::field("a.discharged_at", "discharged_at", &A::discharged_at),
            db::field("a.admission_type", "admission_type", &A::admission_type),
            db::field("a.chief_complaint", "chief_complaint", &A::chief_complaint),
            db::field("a.provisional_diagnosis", "provisional_diagnosis",
                      &A::provisional_diagnosis),
            db::field("a.referral_type", "referral_type", &A::referral_type),
            db::field("a.referred_by_doctor_name", "referred_by_doctor_name",
                      &A::referred_by_doctor_name),
            db::field("a.referral_doctor_id", "referral_doctor_id", &A::referral_doctor_id),
            db::field("a.referral_from", "referral_from", &A::referral_from),
            db::field("a.guardian_name", "guardian_name", &A::guardian_name),
            db::field("a.guardian_relation", "guardian_relation", &A::guardian_relation),
            db::field("a.guardian_phone", "guardian_phone", &A::guardian_phone),
            db::field("a.mlc_case", "mlc_case", &A::mlc_case),
            db::field("a.mlc_reference", "mlc_reference", &A::mlc_reference),
            db::field("a.diet_preference", "diet_preference", &A::diet_preference),
            db::field("a.bed_preference", "bed_preference", &A::bed_preference),
            db::field("a.is_mediclaim", "is_mediclaim", &A::is_mediclaim),
            db::field("a.is_corporate", "is_corporate", &A::is_corporate),
            db::field("a.is_reimbursement", "is_reimbursement", &A::is_reimbursement),
            db::field("a.swasthya_sathi_claimed", "swasthya_sathi_claimed",
                      &A::swasthya_sathi_claimed),
            db::field("MAX(1, COALESCE(CAST(julianday(COALESCE("
                      "date(a.discharged_at, f.utc_offset_minutes || ' minutes'),"
                      " date('now', f.utc_offset_minutes || ' minutes')))"
                      " - julianday(date(a.admitted_at, f.utc_offset_minutes || ' minutes'))"
                      " AS INTEGER) + 1, 1))",
                      "los_days", &A::los_days)};
    }
    // What the screens read besides the fields: the MRN also as `uhid`, the birth date also as
    // `date_of_birth`, the placement and patient as objects, and the doctor (null without one).
    static void derived_json(nlohmann::json& out, const Admission& a);
};

// A checked admission request.
struct AdmissionRequest {
    std::string patient_id;
    // Part of the request only; Admission does not read it back.
    std::optional<std::string> opd_visit_id;
    std::string ward_id;
    std::string bed_id;
    // May be absent, as in Admission, so a patient can be admitted before a doctor is assigned.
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

// Names only the destination. The stay being moved and the bed it leaves are not part of the
// request, so they have to come from elsewhere.
struct TransferRequest {
    std::string new_ward_id;
    std::string new_bed_id;
    std::string reason;
    bool is_mediclaim = false;
    bool is_corporate = false;
};

// One completed move as a history row: wards, beds and the staff member appear by name or number,
// not by id.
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

    static constexpr auto fields() {
        using T = BedTransfer;
        // Wards and beds are each joined twice, fw and fb for the place left, tw and tb for the
        // place entered. All four members are strings, so swapped aliases would still compile and
        // silently reverse the move.
        return std::tuple{db::field("t.id", "id", &T::id),
                          db::field("t.transferred_at", "transferred_at", &T::transferred_at),
                          db::field("fw.name", "from_ward_name", &T::from_ward_name),
                          db::field("fb.bed_number", "from_bed_number", &T::from_bed_number),
                          db::field("tw.name", "to_ward_name", &T::to_ward_name),
                          db::field("tb.bed_number", "to_bed_number", &T::to_bed_number),
                          db::field("t.reason", "reason", &T::reason),
                          db::field("t.is_mediclaim", "is_mediclaim", &T::is_mediclaim),
                          db::field("t.is_corporate", "is_corporate", &T::is_corporate),
                          db::field("s.name", "transferred_by_name", &T::transferred_by_name)};
    }
};

struct RegisterFilter {
    // Has no default among the three values: a default-constructed filter holds an empty string,
    // so the creator must set it.
    std::string status;  // ALL, ACTIVE or DISCHARGED
    // Each bound is optional by itself, so a range can be given with only one end.
    std::optional<std::string> from;
    std::optional<std::string> to;
};

}  // namespace velkor::admissions
