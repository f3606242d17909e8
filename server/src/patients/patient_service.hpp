#pragma once

#include <string>
#include <vector>

#include "db/database.hpp"
#include "shared/auth_user.hpp"
#include "shared/timeline.hpp"

namespace velkor::patients {

// The rules of the patient registry: validation, MRN assignment, facility scope, timeline.
class PatientService final {
  public:
    PatientService(db::Database& database, std::vector<TimelineSource>& timeline)
        : m_database(database), m_timeline(timeline) {}

    db::Json register_patient(const AuthUser& user, const db::Json& body);
    db::Json get(const AuthUser& user, const std::string& id);
    db::Json update(const AuthUser& user, const std::string& id, const db::Json& body);
    // The matching patients as the answer's JSON array.
    std::string search_json(const AuthUser& user, const std::string& query, int limit);
    // Events of every module that has them, newest first.
    std::vector<db::Json> timeline(const AuthUser& user, const std::string& id);

  private:
    db::Database& m_database;
    std::vector<TimelineSource>& m_timeline;
};

}  // namespace velkor::patients
