/*
 * Turns a client's patient JSON into the object PatientRepository stores, or refuses it with one
 * error naming the fields at fault. A general pass settles type, length and null for the known
 * fields, then specific checks work on the cleaned values. Accepted values gather in `clean` and
 * messages in `details`, and the first message for a field blocks the later checks on it. An age
 * may stand in for a missing date of birth; it is converted before the date checks, so the
 * estimate goes through them too. The search form is separate: the repository applies it both to
 * stored names and to queries.
 */
#include "patients/patient_fields.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <set>

#include "shared/clock.hpp"
#include "shared/http_error.hpp"

namespace velkor::patients {

namespace {

const std::set<std::string_view> kBooleanFields{"sms_consent", "email_consent", "dob_estimated"};
// Fields listed here may hold 10000 characters, other text fields 200.
const std::set<std::string_view> kLongTextFields{"address", "referral_notes",
                                                 "past_medical_history", "photo_url"};
const std::set<std::string> kGenders{"Male", "Female", "Other"};
constexpr int kMaxAgeYears = 150;
const std::set<std::string> kBloodGroups{"A+", "A-", "B+", "B-", "O+", "O-", "AB+", "AB-"};

// Text made only of these four characters becomes empty, which validate_patient then stores as
// null.
std::string trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// Size is in bytes, which is enough here: a byte of a non-ASCII character fails the digit test
// anyway.
bool all_digits(const std::string& text, std::size_t count) {
    return text.size() == count &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Characters (code points) of UTF-8 text: every byte but continuation bytes starts one.
std::size_t character_count(const std::string& text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        // For example, `é` is the bytes C3 A9; A9 & C0 gives 80, so only C3 is counted and the
        // length is 1.
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

// The same calendar day `years` earlier, written YYYY-MM-DD; compared as text, so 29 February
// needs no special case.
std::string years_before(const std::string& today, int years) {
    char year[16];
    // Four padded digits keep the width fixed, which comparing dates as text depends on. `today`
    // must start with a four-digit year.
    std::snprintf(year, sizeof year, "%04d", std::stoi(today.substr(0, 4)) - years);
    return year + today.substr(4);
}

// The date of birth of someone `years` old on `today`: the same day of the month, or 28 February
// for one born on a 29th in a year that has none.
std::string estimated_dob(const std::string& today, int years) {
    // On 2024-02-29, an age of 4 gives 2020-02-29, which exists; an age of 1 gives 2023-02-29,
    // which does not, so `2023-02-` is kept and 28 added.
    const std::string same_day = years_before(today, years);
    return clock::is_valid_date(same_day) ? same_day : same_day.substr(0, 8) + "28";
}

// A loose check: one `@` with something on both sides and no space or tab. `a@b` passes, since no
// dot is asked for.
bool looks_like_email(const std::string& text) {
    const auto at = text.find('@');
    return at != std::string::npos && at > 0 && at + 1 < text.size() &&
           text.find('@', at + 1) == std::string::npos &&
           text.find_first_of(" \t") == std::string::npos;
}

}  // namespace

// A gap is only remembered, then written before the next visible character, so leading and
// trailing gaps vanish: `  Anna  MARIA ` becomes `anna maria`. Bytes outside A-Z pass unchanged,
// which keeps UTF-8 intact. Stored columns hold this form, so changing it would leave existing
// rows out of step with new searches.
std::string search_form(std::string_view text) {
    std::string out;
    bool space = false;
    for (const char c : text) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            space = !out.empty();
            continue;
        }
        if (space) {
            out.push_back(' ');
        }
        space = false;
        out.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
    }
    return out;
}

db::Json validate_patient(const db::Json& body, Mode mode, const std::string& today) {
    db::Json clean = db::Json::object();
    db::Json details = db::Json::object();

    for (const auto field_view : kPatientFields) {
        const std::string field(field_view);
        const auto it = body.find(field);
        const bool present = it != body.end();
        // Leaving the field out of `clean` makes PatientRepository::update keep the stored value,
        // whereas null or blank text clears it. On Create nothing is skipped, because insert reads
        // each field with `at`.
        if (!present && mode == Mode::Update) {
            continue;
        }

        if (kBooleanFields.contains(field_view)) {
            // Null becomes false, on Update too, because PatientRepository::record reads these
            // columns as integers.
            if (!present || it->is_null()) {
                clean[field] = false;
            } else if (it->is_boolean()) {
                clean[field] = it->get<bool>();
            } else {
                details[field] = "must be true or false";
            }
            continue;
        }

        if (!present || it->is_null()) {
            clean[field] = nullptr;
        } else if (!it->is_string()) {
            details[field] = "must be text";
            continue;
        } else {
            // Trimmed before measuring, so surrounding blanks do not count towards the limit.
            const std::string value = trim(it->get<std::string>());
            const std::size_t max = kLongTextFields.contains(field_view) ? 10000 : 200;
            if (character_count(value) > max) {
                details[field] = "must be at most " + std::to_string(max) + " characters";
                continue;
            }
            clean[field] = value.empty() ? db::Json(nullptr) : db::Json(value);
        }
    }
    // Only on Create: an Update that sends null for either field clears it and gets no default.
    if (mode == Mode::Create) {
        if (!clean.contains("nationality") || clean["nationality"].is_null()) {
            clean["nationality"] = "Indian";
        }
        if (!clean.contains("preferred_language") || clean["preferred_language"].is_null()) {
            clean["preferred_language"] = "English";
        }
    }

    // Gives a value only if the field is present, not null and not yet refused, so the checks
    // below skip optional blanks and keep an earlier message.
    auto text = [&](const char* field) -> std::optional<std::string> {
        if (details.contains(field) || !clean.contains(field) || clean[field].is_null()) {
            return std::nullopt;
        }
        return clean[field].get<std::string>();
    };
    auto required = [&](const char* field, const char* label) {
        if (details.contains(field)) {
            return;
        }
        // An absent field is null in `clean` on Create and so is refused, but is missing from it
        // on Update and passes. Sending it as null or blank is refused in both modes.
        if (clean.contains(field) && clean[field].is_null()) {
            details[field] = std::string(label) + " is required";
        }
    };
    required("first_name", "First name");
    required("last_name", "Last name");
    required("gender", "Gender");
    if (const auto gender = text("gender"); gender && !kGenders.contains(*gender)) {
        details["gender"] = "must be Male, Female or Other";
    }
    if (const auto phone = text("phone"); phone && !all_digits(*phone, 10)) {
        details["phone"] = "must be exactly 10 digits";
    }
    if (const auto aadhar = text("aadhar_last4"); aadhar && !all_digits(*aadhar, 4)) {
        details["aadhar_last4"] = "must be exactly 4 digits";
    }
    // The estimate is the server's alone: whatever a client sends as `dob_estimated` is replaced.
    clean.erase("dob_estimated");
    bool estimated = false;
    // Read from `body` because `age_years` is not a patient field and never enters `clean`. Its
    // range is checked even when a date of birth was sent.
    if (const auto age = body.find("age_years"); age != body.end() && !age->is_null()) {
        if (!age->is_number_integer() || age->get<std::int64_t>() < 0 ||
            age->get<std::int64_t>() > kMaxAgeYears) {
            details["age_years"] = "must be a whole number of years from 0 to 150";
        } else if (!text("dob") && !details.contains("dob")) {
            // Reached when `dob` is absent, null or blank. One already refused keeps its message
            // instead of being replaced by an estimate.
            clean["dob"] = estimated_dob(today, static_cast<int>(age->get<std::int64_t>()));
            estimated = true;
        }
    }
    // The flag is written along with the date: an Update of the phone alone leaves it as stored,
    // while a date sent by the client resets it to false.
    if (mode == Mode::Create || clean.contains("dob")) clean["dob_estimated"] = estimated;
    if (const auto dob = text("dob")) {
        // Validity comes first because the comparisons below are on text, which follows date order
        // only in this format. With `today` 2025-06-15, 1875-06-15 is accepted and 1875-06-14
        // refused.
        if (!clock::is_valid_date(*dob)) {
            details["dob"] = "must be a date written YYYY-MM-DD";
        } else if (*dob > today) {
            details["dob"] = "must not be in the future";
        } else if (*dob < years_before(today, kMaxAgeYears)) {
            details["dob"] = "must not be more than 150 years ago";
        }
    }
    if (const auto group = text("blood_group"); group && !kBloodGroups.contains(*group)) {
        details["blood_group"] = "must be one of A+, A-, B+, B-, O+, O-, AB+, AB-";
    }
    if (const auto email = text("email"); email && !looks_like_email(*email)) {
        details["email"] = "must be an e-mail address";
    }

    // Thrown only after all the checks, so one answer lists the faults of several fields and a
    // partly valid record is never returned.
    if (!details.empty()) {
        throw BadRequest("Patient details are not valid", details);
    }
    return clean;
}

}  // namespace velkor::patients
