#pragma once

#include <string>
#include <vector>

#include "db/database.hpp"
#include "pharmacy/drug_records.hpp"

namespace velkor::pharmacy {

// SQL of the drug catalogue and its stock.
class DrugRepository final {
  public:
    explicit DrugRepository(db::Connection& connection) : m_db(connection) {}

    // Active drugs whose brand or generic name contains `text`, by name; stock as of `today`.
    std::vector<DrugMatch> search(const std::string& facility_id, const std::string& text,
                                  const std::string& today, int limit);

  private:
    db::Connection& m_db;
};

// Demonstration formulary with stock batches, for a fresh demo facility.
void seed_demo_drugs(db::Connection& connection, const std::string& facility_id,
                     const std::string& today, const std::string& now);

}  // namespace velkor::pharmacy
