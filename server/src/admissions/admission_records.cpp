/*
 * Adds to a stay's JSON the members that need nesting, a second name or a null in place of empty
 * text.
 */
#include "admissions/admission_records.hpp"

namespace velkor::admissions {

void Admission::derived_json(nlohmann::json& out, const Admission& a) {
    using Json = nlohmann::json;
    out["uhid"] = a.mrn;
    out["date_of_birth"] = a.dob ? Json(*a.dob) : Json(nullptr);
    out["ward"] = {{"id", a.ward_id}, {"name", a.ward_name}};
    out["bed"] = {{"id", a.bed_id}, {"bed_number", a.bed_number}};
    out["patient"] = {{"id", a.patient_id},
                      {"first_name", a.first_name},
                      {"last_name", a.last_name},
                      {"mrn", a.mrn}};
    // Takes the text before the first space; without a space, find returns npos and substr keeps
    // the whole name.
    out["doc_first"] = a.doctor_name.empty()
                           ? Json(nullptr)
                           : Json(a.doctor_name.substr(0, a.doctor_name.find(' ')));
    out["doctor_name"] = a.doctor_name.empty() ? Json(nullptr) : Json(a.doctor_name);
}

}  // namespace velkor::admissions
