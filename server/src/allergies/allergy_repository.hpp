#pragma once

#include <optional>
#include <string>
#include <vector>

#include "allergies/allergy.hpp"
#include "db/database.hpp"

namespace velkor::allergies {

// SQL of recorded allergies and the "no known drug allergies" statement.
class AllergyRepository final {
  public:
    explicit AllergyRepository(db::Connection& connection) : m_db(connection) {}

    bool patient_exists(const std::string& facility_id, const std::string& patient_id);
    // The patient's allergies in force, oldest first.
    std::vector<Allergy> list(const std::string& facility_id, const std::string& patient_id);
    std::optional<Allergy> find(const std::string& facility_id, const std::string& patient_id,
                                const std::string& id);
    std::optional<AllergyStatement> statement(const std::string& patient_id);
    // The name of a catalogue drug of the facility, none when it is not one.
    std::optional<std::string> drug_name(const std::string& facility_id,
                                         const std::string& drug_id);
    // The name of a class of the drug table in force, none when it is not one.
    std::optional<std::string> class_name(const std::string& class_code);

    void insert(const std::string& facility_id, const Allergy& allergy);
    void remove(const std::string& id, const std::string& user_id, const std::string& now);
    void state(const std::string& facility_id, const std::string& patient_id, bool nkda,
               const std::string& user_id, const std::string& now);
    void withdraw_statement(const std::string& patient_id);

  private:
    db::Connection& m_db;
};

}  // namespace velkor::allergies
