#pragma once

#include "app/app_context.hpp"
#include "shared/route_table.hpp"

namespace velkor::clinical {

// The doctor's desk: GET /clinical/notes/visit/{visitId}, POST /dirirar/notes, the patient's
// problems, history and vitals trend under /dirirar/patients/{patientId}/…, and
// DELETE /dirirar/problems/{id}.
Module make_clinical_module(AppContext& app);

}  // namespace velkor::clinical
