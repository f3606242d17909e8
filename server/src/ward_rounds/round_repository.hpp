#pragma once

#include <optional>
#include <string>
#include <vector>

#include "db/database.hpp"
#include "ward_rounds/round_records.hpp"

namespace velkor::ward_rounds {

// SQL of round notes, nurse notes, ward vitals and bedside orders. Lists are newest first.
class RoundRepository final {
  public:
    explicit RoundRepository(db::Connection& connection) : m_db(connection) {}

    std::vector<RoundNote> notes(const std::string& admission_id);
    std::vector<NurseNote> nurse_notes(const std::string& admission_id);
    std::vector<Vitals> vitals(const std::string& admission_id);
    std::vector<BedsideOrder> orders(const std::string& admission_id);
    std::optional<BedsideOrder> order(const std::string& admission_id, const std::string& id);

    void insert_note(const std::string& admission_id, const RoundNote& note,
                     const std::optional<std::string>& charge_id, const std::string& author);
    void insert_nurse_note(const std::string& admission_id, const NurseNote& note,
                           const std::string& author);
    void insert_vitals(const std::string& admission_id, const Vitals& vitals,
                       const std::string& author);
    void insert_order(const std::string& admission_id, const BedsideOrder& order,
                      const std::string& author);
    // PENDING -> COMPLETED; false when it was not pending.
    bool complete(const std::string& id, const std::string& user_id, const std::string& now);
    // Pending ward orders made into this lab order, once every test of it is signed off.
    std::vector<std::string> lab_orders_done(const std::string& lab_order_id);

    // The name of a laboratory test an order names.
    std::optional<std::string> lab_test_name(const std::string& test_id);

  private:
    db::Connection& m_db;
};

}  // namespace velkor::ward_rounds
