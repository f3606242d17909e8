/*
 * Writes audit entries to the audit_log table and reads them back. Both record functions go
 * through insert, which redacts the details, serialises them to JSON text and stamps the id and
 * time; newest turns that text back into JSON.
 */
#include "audit/audit_log.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

#include "shared/clock.hpp"
#include "shared/ids.hpp"

namespace velkor::audit {

namespace {

// Takes the key by value to lower-case its own copy, then looks for the parts anywhere in it:
// "resetToken" becomes "resettoken" and matches "token".
bool names_secret(std::string key) {
    std::transform(key.begin(), key.end(), key.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // Entries must be lower case, since they are compared with a lower-cased key.
    constexpr std::array<std::string_view, 5> kSecretParts{"password", "token", "secret",
                                                           "private_key", "hash"};
    return std::any_of(kSecretParts.begin(), kSecretParts.end(),
                       [&](std::string_view part) { return key.find(part) != std::string::npos; });
}

void insert(db::Connection& connection, const std::string& facility_id,
            const std::optional<std::string>& user_id, const Entry& entry) {
    // Redaction happens here, on the one path to the table, so callers can pass details as they
    // have them. Empty entity_id and subject, and null details, are stored as SQL NULL.
    const db::Json details = redact(entry.details);
    connection.run(
        "INSERT INTO audit_log (id, facility_id, user_id, action, entity_type, entity_id, details,"
        " subject, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {ids::new_id(), facility_id, db::text_or_null(user_id), entry.action, entry.entity_type,
         entry.entity_id.empty() ? db::Value{nullptr} : db::Value{entry.entity_id},
         details.is_null() ? db::Value{nullptr} : db::Value{details.dump()},
         entry.subject.empty() ? db::Value{nullptr} : db::Value{entry.subject}, clock::now_iso()});
}

}  // namespace

std::string person(const std::string& name, const std::string& email) {
    return email.empty() ? name : name + " <" + email + ">";
}

std::string item(const std::string& name, const std::string& code) {
    return code.empty() ? name : name + " (" + code + ")";
}

// Rebuilds the value recursively. Under a matching key the whole value is replaced, even an object
// or array; {"user": {"password": "x", "age": 4}} keeps age and hides the password. Other values
// are copied unchanged.
db::Json redact(const db::Json& details) {
    if (details.is_object()) {
        db::Json out = db::Json::object();
        for (const auto& [key, value] : details.items()) {
            out[key] = names_secret(key) ? db::Json("[redacted]") : redact(value);
        }
        return out;
    }
    if (details.is_array()) {
        db::Json out = db::Json::array();
        for (const auto& value : details) {
            out.push_back(redact(value));
        }
        return out;
    }
    return details;
}

void record(db::Connection& connection, const AuthUser& user, const Entry& entry) {
    insert(connection, user.facility_id, user.id, entry);
}

void record_system(db::Connection& connection, const std::string& facility_id, const Entry& entry) {
    insert(connection, facility_id, std::nullopt, entry);
}

std::vector<db::Json> newest(db::Connection& connection, const std::string& facility_id,
                             int limit) {
    // rowid breaks ties between entries with the same created_at, so the one inserted later comes
    // first.
    auto rows = connection.query(
        "SELECT id, user_id, action, entity_type, entity_id, details, subject, created_at"
        " FROM audit_log"
        " WHERE facility_id = ? ORDER BY created_at DESC, rowid DESC LIMIT ?",
        {facility_id, static_cast<std::int64_t>(limit)});
    for (auto& row : rows) {
        if (row["details"].is_string()) {
            // Parsing is told not to throw: text that is not valid JSON stays in the row as a
            // string instead of failing the whole list.
            auto parsed = db::Json::parse(row["details"].get<std::string>(), nullptr, false);
            if (!parsed.is_discarded()) {
                row["details"] = std::move(parsed);
            }
        }
    }
    return rows;
}

}  // namespace velkor::audit
