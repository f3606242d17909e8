#pragma once

#include <optional>
#include <string>
#include <vector>

#include "db/database.hpp"
#include "drug_safety/safety_records.hpp"

namespace velkor::drug_safety {

// One row of an imported table: a class member or an interaction.
struct ClassRow {
    std::string code;
    std::string name;
    std::string ingredient;
};

// SQL of the drug table, of what the check reads about a patient, and of overrides.
class SafetyRepository final {
  public:
    explicit SafetyRepository(db::Connection& connection) : m_db(connection) {}

    DrugTable table();
    TableSummary summary();
    std::vector<DrugClass> classes(const std::string& facility_id);
    bool version_exists(const std::string& version);
    // Writes the version and puts it in force in place of the current one.
    void import_version(const std::string& version, const std::vector<ClassRow>& classes,
                        const std::vector<Interaction>& interactions, const std::string& user_id,
                        const std::string& now);

    bool patient_exists(const std::string& facility_id, const std::string& patient_id);
    // The facility's catalogue drugs among `ids`, in the order of `ids` (unknown ids left out).
    std::vector<CheckedDrug> drugs(const std::string& facility_id,
                                   const std::vector<std::string>& ids);
    // A catalogue drug by its exact name (case ignored), for lines that name one.
    std::optional<CheckedDrug> drug_named(const std::string& facility_id, const std::string& name);
    std::vector<AllergyFact> allergies(const std::string& facility_id,
                                       const std::string& patient_id);
    // Pending medication orders of the current admission, sales since `since` and the open
    // prescriptions, leaving out one prescription (and its sales) being worked on.
    std::vector<ActiveMedication> active_medications(const std::string& facility_id,
                                                     const std::string& patient_id,
                                                     const std::string& since,
                                                     const std::string& exclude_prescription);
    std::optional<std::string> open_prescription_of_visit(const std::string& facility_id,
                                                          const std::string& visit_id);

    void insert_override(const std::string& id, const std::string& facility_id,
                         const std::string& patient_id, Context context,
                         const std::string& entity_type, const std::string& entity_id,
                         const std::string& reason, const std::string& alerts_json,
                         const std::string& version, const std::string& user_id,
                         const std::string& now);

  private:
    db::Connection& m_db;
};

}  // namespace velkor::drug_safety
