/*
 * Reads, checks, replaces and seeds a facility's form settings in the registration_field_config
 * table, passing them around as JSON. A replacement list is validated completely before the table
 * is touched; then the old rows are deleted and the new ones inserted in one transaction, and the
 * answer comes from the same load that serves plain reads. The seed shares the insert helper but
 * neither validates nor opens a transaction.
 */
#include "registration/field_config.hpp"

#include <set>

#include "registration/patient_fields.hpp"
#include "shared/http_error.hpp"

namespace velkor::registration {

namespace {

// The section message in replace_field_config spells these names out, so a change here must be
// made there too.
const std::set<std::string> kSections{"core",      "contact",   "identity",
                                      "insurance", "marketing", "additional"};

struct DefaultEntry {
    const char* field_key;
    const char* section;
    bool required;
};

// Entries of one section must stand together, because seed_field_config restarts its numbering
// whenever the section changes.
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
    for (const auto field : kPatientFields) {
        if (field == key) {
            return true;
        }
    }
    return false;
}

// The flags are stored as integers 1 and 0, which load_field_config turns back into booleans.
void insert_entry(db::Connection& connection, const std::string& facility_id,
                  const std::string& key, const std::string& section, bool visible, bool required,
                  std::int64_t order) {
    connection.run(
        "INSERT INTO registration_field_config"
        " (facility_id, field_key, section, is_visible, is_required, display_order)"
        " VALUES (?, ?, ?, ?, ?, ?)",
        {facility_id, key, section, static_cast<std::int64_t>(visible),
         static_cast<std::int64_t>(required), order});
}

}  // namespace

std::vector<db::Json> load_field_config(db::Connection& connection,
                                        const std::string& facility_id) {
    std::vector<db::Json> entries;
    // Sections come back alphabetically, from additional to marketing; field_key settles equal
    // display_order values, so the order is repeatable.
    for (auto& row :
         connection.query("SELECT field_key, section, is_visible, is_required, display_order"
                          " FROM registration_field_config WHERE facility_id = ? ORDER BY section, "
                          "display_order, field_key",
                          {facility_id})) {
        row["is_visible"] = row["is_visible"].get<int>() == 1;
        row["is_required"] = row["is_required"].get<int>() == 1;
        entries.push_back(std::move(row));
    }
    return entries;
}

std::vector<db::Json> replace_field_config(db::Connection& connection,
                                           const std::string& facility_id,
                                           const db::Json& entries) {
    if (!entries.is_array()) {
        throw BadRequest("Expected a list of field settings");
    }
    db::Json details = db::Json::object();
    // A key is recorded before the rest of its entry is checked, so a repeat is reported even when
    // the first occurrence was faulty.
    std::set<std::string> seen;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto& entry = entries[i];
        const std::string where = std::to_string(i);
        // The object test comes first because value() throws on other JSON types. A missing key
        // yields null and fails is_string, so the entry[...] reads that follow find their key. The
        // else-if chain keeps only the first fault of an entry.
        if (!entry.is_object() || !entry.value("field_key", db::Json()).is_string() ||
            !is_patient_field(entry["field_key"].get<std::string>())) {
            details[where] = "field_key must name a patient field";
        } else if (!seen.insert(entry["field_key"].get<std::string>()).second) {
            details[where] = "field_key appears twice";
        } else if (!entry.value("section", db::Json()).is_string() ||
                   !kSections.contains(entry["section"].get<std::string>())) {
            details[where] =
                "section must be core, contact, identity, insurance, marketing or additional";
        } else if (!entry.value("is_visible", db::Json()).is_boolean() ||
                   !entry.value("is_required", db::Json()).is_boolean()) {
            details[where] = "is_visible and is_required must be true or false";
        } else if (!entry.value("display_order", db::Json()).is_number_integer() ||
                   entry["display_order"].get<std::int64_t>() < 0 ||
                   entry["display_order"].get<std::int64_t>() > 100) {
            // Both ends are allowed; -1 and 101 fail the range, and 10.0 fails because it is a
            // floating-point number.
            details[where] = "display_order must be a whole number from 0 to 100";
        }
    }
    if (!details.empty()) {
        throw BadRequest("Field settings are not valid", details);
    }

    // An empty list passes the checks and leaves the facility with no settings.
    db::Transaction tx(connection);
    connection.run("DELETE FROM registration_field_config WHERE facility_id = ?", {facility_id});
    for (const auto& entry : entries) {
        // The JSON values convert implicitly to string, bool and integer here, which relies on the
        // type checks above.
        insert_entry(connection, facility_id, entry["field_key"], entry["section"],
                     entry["is_visible"], entry["is_required"], entry["display_order"]);
    }
    tx.commit();
    return load_field_config(connection, facility_id);
}

void seed_field_config(db::Connection& connection, const std::string& facility_id) {
    std::int64_t order = 0;
    std::string section;
    for (const auto& entry : kDefaults) {
        // The order grows by 10 within a section: first_name 0, last_name 10, gender 20, dob 30,
        // then phone 0 as contact begins. The six identity fields reach 50, inside the 0 to 100
        // that a replacement accepts.
        order = section == entry.section ? order + 10 : 0;
        section = entry.section;
        insert_entry(connection, facility_id, entry.field_key, entry.section, true, entry.required,
                     order);
    }
}

}  // namespace velkor::registration
