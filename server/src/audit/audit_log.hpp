#pragma once

#include <optional>
#include <string>

#include "db/database.hpp"
#include "shared/auth_user.hpp"

namespace velkor::audit {

// One change to record. `details` is any JSON value; keys that name secrets (passwords, tokens,
// keys) are replaced by "[redacted]" at any depth before it is stored.
struct Entry {
    std::string action;       // what was done, e.g. "patient.register"
    std::string entity_type;  // the kind of record, e.g. "patient"
    std::string entity_id;    // which record; empty when there is none
    db::Json details = nullptr;
    std::string subject;  // the record in words a reader knows (see person, item); may be empty
};

// Subjects: "Asha Rao <asha@example.in>" for an account, "Consultation (CONS-01)" for an item
// with a code, the name alone when there is no code.
std::string person(const std::string& name, const std::string& email);
std::string item(const std::string& name, const std::string& code = "");

// Appends an entry on the caller's connection, so it commits or rolls back with the change it
// describes: call it inside the write's transaction.
void record(db::Connection& connection, const AuthUser& user, const Entry& entry);
// The same for a change the system makes by itself (no user).
void record_system(db::Connection& connection, const std::string& facility_id, const Entry& entry);

// The newest entries of a facility, newest first.
std::vector<db::Json> newest(db::Connection& connection, const std::string& facility_id, int limit);

// `details` without secrets (exposed for tests).
db::Json redact(const db::Json& details);

}  // namespace velkor::audit
