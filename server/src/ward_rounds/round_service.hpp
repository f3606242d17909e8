#pragma once

#include <string>
#include <vector>

#include "db/database.hpp"
#include "shared/auth_user.hpp"
#include "ward_rounds/round_records.hpp"

namespace velkor::ward_rounds {

// Doctors' round notes, nurses' notes, ward vitals and bedside orders of one admission. Entries
// are added only while the admission is active; a round fee becomes a charge on its account and
// a LAB order becomes a laboratory order, each in the same transaction as the entry.
class RoundService final {
  public:
    explicit RoundService(db::Database& database) : m_database(database) {}

    std::vector<RoundNote> notes(const AuthUser& user, const std::string& admission_id);
    std::vector<NurseNote> nurse_notes(const AuthUser& user, const std::string& admission_id);
    std::vector<Vitals> vitals(const AuthUser& user, const std::string& admission_id);
    std::vector<BedsideOrder> orders(const AuthUser& user, const std::string& admission_id);

    std::string add_note(const AuthUser& user, const std::string& admission_id,
                         const db::Json& body);
    std::string add_nurse_note(const AuthUser& user, const std::string& admission_id,
                               const db::Json& body);
    std::string add_vitals(const AuthUser& user, const std::string& admission_id,
                           const db::Json& body);
    std::string add_order(const AuthUser& user, const std::string& admission_id,
                          const db::Json& body);
    void complete_order(const AuthUser& user, const std::string& admission_id,
                        const std::string& order_id);
    // The stay's printable diagnostic summary (see diagnostic_summary.hpp).
    std::string diagnostic_summary_html(const AuthUser& user, const std::string& admission_id);

  private:
    db::Database& m_database;
};

// Completes the pending ward orders that became `lab_order_id` once all of its tests are signed
// off. Runs inside the sign-off's transaction.
void complete_signed_lab_orders(db::Connection& connection, const AuthUser& user,
                                const std::string& lab_order_id);

}  // namespace velkor::ward_rounds
