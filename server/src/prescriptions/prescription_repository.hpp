/*
 * Declares the database access behind the prescription service. Lookups take a facility id, so a
 * record of another facility comes back as an empty optional, while the updates go by prescription
 * id alone. The service therefore finds the prescription through its facility first and writes by
 * id afterwards, within the same transaction.
 */
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "db/database.hpp"
#include "prescriptions/prescription.hpp"

namespace velkor::prescriptions {

struct VisitRef {
    std::string patient_id;
};

// What a prescribed drug contributes to a line: the id and name that are stored, and the form that
// goes into the calculation of units to dispense.
struct CatalogueDrug {
    std::string id;
    std::string name;
    std::string form;
};

// SQL of prescriptions and their lines.
class PrescriptionRepository final {
  public:
    explicit PrescriptionRepository(db::Connection& connection) : m_db(connection) {}

    std::optional<VisitRef> visit(const std::string& facility_id, const std::string& visit_id);
    std::optional<CatalogueDrug> drug(const std::string& facility_id, const std::string& id);
    std::optional<CatalogueDrug> drug_named(const std::string& facility_id,
                                            const std::string& name);

    // Newest first; `statuses` empty lists every status.
    std::vector<Prescription> list(const std::string& facility_id,
                                   const std::vector<std::string>& statuses, int limit);
    std::optional<Prescription> find(const std::string& facility_id, const std::string& id);
    std::optional<Prescription> open_of_visit(const std::string& facility_id,
                                              const std::string& visit_id);

    void insert(const Prescription& prescription, const std::string& facility_id);
    void replace_lines(const std::string& prescription_id,
                       const std::vector<PrescriptionLine>& lines);
    // `quantity` is added to what the line has already dispensed; callers pass the units of one
    // sale, not a new total.
    void add_dispensed(const std::string& prescription_id, std::int64_t line_no,
                       std::int64_t quantity);
    void set_status(const std::string& id, const std::string& status, const std::string& now);
    void link_dispense(const std::string& dispense_id, const std::string& prescription_id);

  private:
    std::vector<PrescriptionLine> lines(const std::string& prescription_id);
    // Held by reference, so the connection must outlive the repository.
    db::Connection& m_db;
};

}  // namespace velkor::prescriptions
