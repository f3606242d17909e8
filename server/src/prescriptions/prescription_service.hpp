#pragma once

#include <optional>
#include <string>
#include <vector>

#include "db/database.hpp"
#include "drug_safety/safety_records.hpp"
#include "prescriptions/prescription.hpp"
#include "shared/auth_user.hpp"
#include "shared/body_readers.hpp"

namespace velkor::prescriptions {

struct Saved {
    Prescription prescription;
    drug_safety::CheckResult check;
};

// The desk's prescriptions as the pharmacy receives them: saved (again) at the desk, listed at
// the dispensary, dispensed in one or more sales, cancelled by the doctor who wrote them.
class PrescriptionService final {
  public:
    explicit PrescriptionService(db::Database& database) : m_database(database) {}

    // `visitId`, `items` (each `drugId` or `drugName` with `dosage`, `frequency`, `duration`,
    // `instructions`) and `safetyOverride`. Saving again replaces the visit's prescription while
    // nothing of it has been dispensed.
    Saved save(const AuthUser& user, const Json& body);
    // `status` PENDING lists what is still to dispense (PENDING and PARTIAL), newest first.
    std::vector<Prescription> list(const AuthUser& user, const std::optional<std::string>& status,
                                   int limit);
    Prescription find(const AuthUser& user, const std::string& id);
    Prescription cancel(const AuthUser& user, const std::string& id);

  private:
    db::Database& m_database;
};

// Books a sale against a prescription inside the sale's transaction: each sold drug counts
// against the prescription's line of that drug; the prescription becomes DISPENSED when no line
// is left, else PARTIAL. Refuses a prescription that is not open or is another patient's.
void book_dispense(db::Connection& connection, const AuthUser& user,
                   const std::string& prescription_id, const std::string& patient_id,
                   const std::string& dispense_id, const std::vector<DispensedUnits>& units);

Json to_json(const Prescription& prescription);

}  // namespace velkor::prescriptions
