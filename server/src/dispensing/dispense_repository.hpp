#pragma once

#include <optional>
#include <string>
#include <vector>

#include "db/database.hpp"
#include "dispensing/dispense_records.hpp"

namespace velkor::dispensing {

struct PatientName {
    std::string name;
    std::string mrn;
};

// SQL of sales, the schedule register and returns.
class DispenseRepository final {
  public:
    // Keeps a reference, so the connection must outlive the repository. Calls made while a
    // transaction is open on that connection become part of it.
    explicit DispenseRepository(db::Connection& connection) : m_db(connection) {}

    // Empty when there is no such patient for the facility; the service turns that into a "Patient
    // not found" error.
    std::optional<PatientName> patient(const std::string& facility_id,
                                       const std::string& patient_id);
    // Takes `quantity` units from the batch only when that many are on hand; false otherwise.
    bool take_stock(const std::string& batch_id, std::int64_t quantity);
    // Adds returned units to the batch, the reverse of take_stock.
    void put_back(const std::string& batch_id, std::int64_t quantity);

    void insert_dispense(const std::string& id, const std::string& facility_id,
                         const SaleRequest& sale, std::int64_t total_paise,
                         const std::string& user_id, const std::string& now);
    void insert_item(const std::string& dispense_id, int line_no, const DispensedItem& item);
    void insert_register_entry(const std::string& facility_id, const RegisterEntry& entry,
                               const std::string& drug_catalog_id, const std::string& user_id);

    std::vector<Dispense> dispenses(const std::string& facility_id,
                                    const std::optional<std::string>& patient_id, int limit);
    std::vector<RegisterEntry> register_entries(const std::string& facility_id, int limit);

    // Units that left the batch in sales and have not come back by either return path.
    std::int64_t outstanding(const std::string& batch_id);
    // The patient's sale lines of a batch with units still open, newest sale first.
    std::vector<OpenSaleLine> open_sale_lines(const std::string& facility_id,
                                              const std::string& patient_id,
                                              const std::string& batch_id);
    void insert_return(const std::string& id, const std::string& facility_id,
                       const ReturnRequest& request, const std::string& user_id,
                       const std::string& now);
    void insert_return_item(const std::string& return_id, const std::string& batch_id,
                            const std::optional<std::string>& sale_line_id,
                            const std::string& drug_name, std::int64_t quantity,
                            std::int64_t unit_price_paise);
    void set_return_total(const std::string& return_id, std::int64_t total_paise);

  private:
    db::Connection& m_db;
};

}  // namespace velkor::dispensing
