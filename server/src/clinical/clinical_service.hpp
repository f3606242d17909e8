#pragma once

#include <optional>
#include <string>
#include <vector>

#include "clinical/clinical_records.hpp"
#include "db/database.hpp"
#include "shared/auth_user.hpp"

namespace velkor::clinical {

// The doctor's desk records: consultation notes (each save a new version), problem lists,
// earlier visits and the vitals trend, always within the user's facility.
class ClinicalService final {
  public:
    explicit ClinicalService(db::Database& database) : m_database(database) {}

    std::optional<Note> latest_note(const AuthUser& user, const std::string& visit_id);
    Note save_note(const AuthUser& user, const std::string& visit_id, const NoteFields& fields);

    std::vector<Problem> problems(const AuthUser& user, const std::string& patient_id);
    Problem add_problem(const AuthUser& user, const std::string& patient_id,
                        const std::string& code, const std::string& description);
    void resolve_problem(const AuthUser& user, const std::string& problem_id);

    std::vector<EarlierVisit> history(const AuthUser& user, const std::string& patient_id);
    VitalsTrend vitals_trend(const AuthUser& user, const std::string& patient_id);

  private:
    void require_patient(const AuthUser& user, const std::string& patient_id);

    db::Database& m_database;
};

}  // namespace velkor::clinical
