#pragma once

#include <vector>

#include "drug_safety/safety_records.hpp"

namespace velkor::drug_safety {

// The check itself, without storage: the candidates against the patient's allergies (a class
// allergy flags every drug with an ingredient of the class), against each other and against what
// the patient already takes (interactions from the table, the same ingredient twice). Alerts come
// most severe first.
std::vector<Alert> check_drugs(const DrugTable& table, const std::vector<CheckedDrug>& candidates,
                               const std::vector<AllergyFact>& allergies,
                               const std::vector<ActiveMedication>& active);

}  // namespace velkor::drug_safety
