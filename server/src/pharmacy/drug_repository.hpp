#pragma once

#include <optional>
#include <string>
#include <vector>

#include "db/database.hpp"
#include "pharmacy/drug_records.hpp"
#include "shared/pagination.hpp"

namespace velkor::pharmacy {

// SQL of the drug catalogue and its stock.
class DrugRepository final {
  public:
    explicit DrugRepository(db::Connection& connection) : m_db(connection) {}

    // Active drugs whose brand or generic name contains `text`, by name; stock as of `today`.
    std::vector<DrugMatch> search(const std::string& facility_id, const std::string& text,
                                  const std::string& today, int limit);

    // The whole catalogue (inactive drugs too, unless `active` picks), by name; `text` filters
    // like the search.
    std::vector<DrugMatch> catalogue(const std::string& facility_id, const std::string& text,
                                     std::optional<bool> active, const std::string& today,
                                     int limit);
    std::optional<DrugMatch> find(const std::string& facility_id, const std::string& id);
    void insert(const std::string& id, const std::string& facility_id, const DrugFields& fields,
                const std::string& now);
    bool update(const std::string& facility_id, const std::string& id, const DrugFields& fields);

    // Appends the facility's batches as a JSON array, by drug name then earliest expiry: every
    // one, or the page asked for.
    void write_inventory(std::string& out, const std::string& facility_id,
                         const std::optional<Page>& page);
    std::optional<StockBatch> find_batch(const std::string& facility_id, const std::string& id);
    // The drug's batch with this number (any case), if it has one.
    std::optional<StockBatch> find_batch_by_number(const std::string& facility_id,
                                                   const std::string& drug_id,
                                                   const std::string& batch_number);
    void insert_batch(const std::string& id, const std::string& facility_id, const NewBatch& batch,
                      const std::string& now);
    // Batches with stock whose expiry is on or before `until` (expired included), earliest first.
    std::vector<StockBatch> expiring(const std::string& facility_id, const std::string& until);
    // Unexpired batches at or below their reorder level, lowest stock first.
    std::vector<StockBatch> low_stock(const std::string& facility_id, const std::string& today);
    // Active drugs without any unexpired unit.
    std::int64_t out_of_stock_drugs(const std::string& facility_id, const std::string& today);

  private:
    db::Connection& m_db;
};

// Demonstration formulary with stock batches, for a fresh demo facility.
void seed_demo_drugs(db::Connection& connection, const std::string& facility_id,
                     const std::string& today, const std::string& now);

}  // namespace velkor::pharmacy
