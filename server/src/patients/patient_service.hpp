#pragma once

#include <string>
#include <vector>

#include "app/app_context.hpp"
#include "shared/auth_user.hpp"

namespace velkor::patients {

// The rules of the patient registry: validation, MRN assignment, facility scope, timeline.
class PatientService final {
  public:
    explicit PatientService(AppContext& app) : m_app(app) {}

    db::Json register_patient(const AuthUser& user, const db::Json& body);
    db::Json get(const AuthUser& user, const std::string& id);
    db::Json update(const AuthUser& user, const std::string& id, const db::Json& body);
    // The matching patients as the answer's JSON array.
    std::string search_json(const AuthUser& user, const std::string& query, int limit);
    // Events of every module that has them, newest first.
    std::vector<db::Json> timeline(const AuthUser& user, const std::string& id);

  private:
    AppContext& m_app;
};

}  // namespace velkor::patients
