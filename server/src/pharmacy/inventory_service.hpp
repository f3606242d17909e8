#pragma once

#include <atomic>
#include <optional>
#include <string>
#include <vector>

#include "db/database.hpp"
#include "pharmacy/drug_records.hpp"
#include "shared/auth_user.hpp"
#include "shared/json_io.hpp"
#include "shared/pagination.hpp"

namespace velkor::pharmacy {

struct StockAlerts {
    std::vector<StockBatch> expiring;  // within 90 days or already expired, earliest first
    std::vector<StockBatch> low_stock;
    std::int64_t expiring_within_30_days = 0;  // not yet expired
    std::int64_t out_of_stock_drugs = 0;
};

// The drug catalogue and the stock batches of the user's facility.
class InventoryService final {
  public:
    explicit InventoryService(db::Database& database) : m_database(database) {}

    std::vector<DrugMatch> catalogue(const AuthUser& user, const std::string& text,
                                     std::optional<bool> active, int limit);
    DrugMatch create_drug(const AuthUser& user, const Json& body);
    DrugMatch update_drug(const AuthUser& user, const std::string& id, const Json& body);

    // The stock list's whole answer as JSON text: `data`, the batches (all, or the page asked
    // for), and `facility_today`, by which the counter judges expiry whatever the
    // workstation's own calendar says.
    std::string inventory_json(const AuthUser& user, const std::optional<Page>& page);
    StockBatch add_stock(const AuthUser& user, const Json& body);
    StockAlerts alerts(const AuthUser& user);

  private:
    db::Database& m_database;
    // The last stock list's size, so that the next one's text is allocated once.
    inline static std::atomic<std::size_t> s_inventory_size{64 * 1024};
};

// Reads and checks the batch of a manual stock entry or a receipt: batch number, expiry (a real
// date after `today`), quantity 1 or more.
std::string checked_batch_number(const Json& body, const std::string& key);
std::string checked_expiry(const Json& body, const std::string& key, const std::string& today);
// Refuses (409) a batch number the drug already has in the facility: sales, returns and recalls
// tell batches apart by it. Call inside the write's transaction.
void check_new_batch_number(db::Connection& connection, const std::string& facility_id,
                            const std::string& drug_id, const std::string& drug_name,
                            const std::string& batch_number);

}  // namespace velkor::pharmacy
