#pragma once

#include <array>
#include <string>
#include <string_view>

#include "db/database.hpp"

namespace velkor::patients {

// The fields of a patient record: the 26 that clients send, and `dob_estimated`, which the server
// sets when the date of birth was worked out from an age (`age_years` in the request). `id`,
// `mrn` and `age` are the server's too.
inline constexpr std::array<std::string_view, 27> kPatientFields{"first_name",
                                                                 "last_name",
                                                                 "gender",
                                                                 "dob",
                                                                 "phone",
                                                                 "email",
                                                                 "address",
                                                                 "blood_group",
                                                                 "abha_id",
                                                                 "aadhar_last4",
                                                                 "emergency_contact_name",
                                                                 "emergency_contact_phone",
                                                                 "emergency_contact_relation",
                                                                 "occupation",
                                                                 "nationality",
                                                                 "preferred_language",
                                                                 "insurance_provider",
                                                                 "insurance_policy_number",
                                                                 "referral_source",
                                                                 "referral_doctor",
                                                                 "referral_notes",
                                                                 "sms_consent",
                                                                 "email_consent",
                                                                 "past_medical_history",
                                                                 "photo_url",
                                                                 "swasthya_sathi_card",
                                                                 "dob_estimated"};

enum class Mode { Create, Update };

// Checks the patient fields present in `body` and returns them cleaned for storage (trimmed
// text, empty text as null, consents as booleans). Refusals throw BadRequest with `details`
// naming each field at fault. On Create, absent fields take their defaults. An `age_years`
// (whole years, 0 to 150) without a `dob` gives the date of birth `today` that many years ago,
// marked `dob_estimated`; a date of birth sent as such is never estimated.
db::Json validate_patient(const db::Json& body, Mode mode, const std::string& today);

// Lower-case ASCII and single spaces: the form the search compares.
std::string search_form(std::string_view text);

}  // namespace velkor::patients
