/*
 * Loads, checks and replaces the settings that decide how patient fields show on a facility's
 * registration form. A replacement is checked entry by entry with entry_fault, which collects
 * faults by position; only a list without any fault reaches the database. There the old rows are
 * removed, the new ones inserted and an audit record added in one transaction, and the stored list
 * is read back as the answer. Seeding writes a fixed table through the same repository but skips
 * these checks and opens no transaction of its own.
 */
#include "registration/field_config_service.hpp"

#include <algorithm>
#include <set>

#include "audit/audit_log.hpp"
#include "patients/patient_fields.hpp"
#include "registration/field_config_repository.hpp"
#include "shared/http_error.hpp"

namespace velkor::registration {

namespace {

// The sections a submitted entry may name. The message in entry_fault lists them too, so both must
// change together.
const std::set<std::string> kSections{"core",      "contact",   "identity",
                                      "insurance", "marketing", "additional"};

struct DefaultEntry {
    const char* field_key;
    const char* section;
    bool required;
};

// Row order matters: seed_field_config derives display_order from it and starts again at 0 when
// the section changes. Rows of one section must stay together, or the later group would reuse the
// numbers of the earlier one.
constexpr DefaultEntry kDefaults[] = {
    {"first_name", "core", true},
    {"last_name", "core", true},
    {"gender", "core", true},
    {"dob", "core", false},
    {"phone", "contact", false},
    {"email", "contact", false},
    {"address", "contact", false},
    {"sms_consent", "contact", false},
    {"email_consent", "contact", false},
    {"abha_id", "identity", false},
    {"aadhar_last4", "identity", false},
    {"nationality", "identity", false},
    {"occupation", "identity", false},
    {"blood_group", "identity", false},
    {"preferred_language", "identity", false},
    {"emergency_contact_name", "additional", false},
    {"emergency_contact_relation", "additional", false},
    {"emergency_contact_phone", "additional", false},
    {"swasthya_sathi_card", "additional", false},
    {"insurance_provider", "insurance", false},
    {"insurance_policy_number", "insurance", false},
    {"referral_source", "marketing", false},
    {"referral_doctor", "marketing", false},
    {"referral_notes", "marketing", false},
};

bool is_patient_field(const std::string& key) {
    return std::find(patients::kPatientFields.begin(), patients::kPatientFields.end(), key) !=
           patients::kPatientFields.end();
}

// The fault of one entry, or empty when it is sound.
std::string entry_fault(const nlohmann::json& entry, std::set<std::string>& seen) {
    // is_object must come first, since value() throws on anything but an object. A missing key
    // gives null, which fails the type test, so the plain entry[...] reads that follow only meet
    // keys that exist.
    if (!entry.is_object() || !entry.value("field_key", nlohmann::json()).is_string() ||
        !is_patient_field(entry["field_key"].get<std::string>())) {
        return "field_key must name a patient field";
    }
    // The key counts as seen even if a later check fails. With two "phone" entries, the first
    // having a bad section, both positions are reported.
    if (!seen.insert(entry["field_key"].get<std::string>()).second) {
        return "field_key appears twice";
    }
    if (!entry.value("section", nlohmann::json()).is_string() ||
        !kSections.contains(entry["section"].get<std::string>())) {
        return "section must be core, contact, identity, insurance, marketing or additional";
    }
    if (!entry.value("is_visible", nlohmann::json()).is_boolean() ||
        !entry.value("is_required", nlohmann::json()).is_boolean()) {
        return "is_visible and is_required must be true or false";
    }
    // A number written as 10.0 is a float in JSON terms and is refused; 0 and 100 themselves are
    // allowed.
    if (!entry.value("display_order", nlohmann::json()).is_number_integer() ||
        entry["display_order"].get<std::int64_t>() < 0 ||
        entry["display_order"].get<std::int64_t>() > 100) {
        return "display_order must be a whole number from 0 to 100";
    }
    return {};
}

}  // namespace

std::vector<FieldSetting> FieldConfigService::load(const AuthUser& user) {
    return FieldConfigRepository(m_database.connection()).load(user.facility_id);
}

std::vector<FieldSetting> FieldConfigService::replace(const AuthUser& user,
                                                      const nlohmann::json& entries) {
    // An empty list passes all the checks and removes every setting of the facility.
    if (!entries.is_array()) {
        throw BadRequest("Expected a list of field settings");
    }
    nlohmann::json details = nlohmann::json::object();
    std::set<std::string> seen;
    std::vector<FieldSetting> settings;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto& entry = entries[i];
        // Checking goes on after a fault, so one answer can name all the bad entries. The keys are
        // zero-based positions as text: a fault in the third entry is stored under "2".
        if (const std::string fault = entry_fault(entry, seen); !fault.empty()) {
            details[std::to_string(i)] = fault;
            continue;
        }
        settings.push_back({.field_key = entry["field_key"],
                            .section = entry["section"],
                            .is_visible = entry["is_visible"],
                            .is_required = entry["is_required"],
                            .display_order = entry["display_order"]});
    }
    // A patient is always named: hiding either name would make every registration fail (a field
    // without a setting is shown).
    for (const char* name : {"first_name", "last_name"}) {
        const auto it = std::find_if(settings.begin(), settings.end(),
                                     [&](const FieldSetting& s) { return s.field_key == name; });
        // Judged only when every entry is sound, since a faulty entry never reached settings. A
        // name missing from the list passes, because only an explicit is_visible of false hides
        // it.
        if (details.empty() && it != settings.end() && !it->is_visible) {
            details[name] = std::string(name) + " must stay visible";
        }
    }
    if (!details.empty()) {
        throw BadRequest("Field settings are not valid", details);
    }
    auto& connection = m_database.connection();
    FieldConfigRepository repo(connection);
    db::Transaction tx(connection);
    // Clearing first is what drops fields that the new list leaves out. Both steps share the
    // transaction, so a failed insert does not commit an emptied form.
    repo.remove_all(user.facility_id);
    for (const auto& setting : settings) {
        repo.insert(user.facility_id, setting);
    }
    nlohmann::json hidden = nlohmann::json::array();
    for (const auto& setting : settings) {
        if (!setting.is_visible) hidden.push_back(setting.field_key);
    }
    audit::record(connection, user,
                  {.action = "field_config.update",
                   .entity_type = "registration_field_config",
                   .entity_id = "",
                   .details = {{"fields", settings.size()}, {"hidden", hidden}}});
    tx.commit();
    // Read back after the commit, so the answer has the repository's order by section and display
    // order, not the order of the request.
    return repo.load(user.facility_id);
}

void seed_field_config(db::Connection& connection, const std::string& facility_id) {
    FieldConfigRepository repo(connection);
    std::int64_t order = 0;
    std::string section;
    for (const auto& entry : kDefaults) {
        // Steps of 10 leave room to place a field between two others. The core rows get 0, 10, 20
        // and 30, then phone starts contact at 0. Eleven rows in a section end at 100, the highest
        // value that replace accepts.
        order = section == entry.section ? order + 10 : 0;
        section = entry.section;
        repo.insert(facility_id, {.field_key = entry.field_key,
                                  .section = entry.section,
                                  .is_visible = true,
                                  .is_required = entry.required,
                                  .display_order = order});
    }
}

}  // namespace velkor::registration
