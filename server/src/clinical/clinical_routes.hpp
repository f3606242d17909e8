#pragma once

#include "db/database.hpp"
#include "shared/route_table.hpp"

namespace velkor::clinical {

// The doctor's desk: GET /clinical/notes/visit/{visitId}, POST /dirirar/notes, the patient's
// problems, history and vitals trend under /dirirar/patients/{patientId}/…, and
// DELETE /dirirar/problems/{id}.
Module make_clinical_module(db::Database& database);

}  // namespace velkor::clinical
