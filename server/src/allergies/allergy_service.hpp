#pragma once

#include <string>

#include "allergies/allergy.hpp"
#include "db/database.hpp"
#include "shared/auth_user.hpp"
#include "shared/body_readers.hpp"

namespace velkor::allergies {

// Recording and reading a patient's allergies; every change is audited in its transaction.
class AllergyService final {
  public:
    explicit AllergyService(db::Database& database) : m_database(database) {}

    AllergyList list(const AuthUser& user, const std::string& patient_id);
    // An allergy (`allergen`, `allergen_type`, `drug_id` or `class_code`, `reaction`,
    // `severity`), or `{"no_known_drug_allergies": true|false}` to state or withdraw NKDA.
    AllergyList record(const AuthUser& user, const std::string& patient_id, const Json& body);
    AllergyList remove(const AuthUser& user, const std::string& patient_id,
                       const std::string& allergy_id);

  private:
    db::Database& m_database;
};

// The answer: `data` (the allergies), `no_known_drug_allergies` and `status`.
Json to_answer(const AllergyList& list);

}  // namespace velkor::allergies
