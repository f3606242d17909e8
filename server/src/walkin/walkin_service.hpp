#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "db/database.hpp"
#include "shared/auth_user.hpp"
#include "shared/timeline.hpp"

namespace velkor::walkin {

struct PricedTest {
    std::string id;
    std::string test_name;
    std::int64_t price_paise = 0;
};

struct Estimate {
    std::vector<PricedTest> tests;
    std::int64_t total_paise = 0;
};

struct Sale {
    std::string invoice_id;
    std::string invoice_number;
    std::string order_id;
    std::int64_t total_paise = 0;
};

// Lab tests sold over the counter: priced for the payer, ordered and paid in one step.
class WalkinService final {
  public:
    WalkinService(db::Database& database, std::vector<TimelineSource>& timeline)
        : m_database(database), m_timeline(timeline) {}

    // A patient registered at the counter through the registry's own rules.
    db::Json register_patient(const AuthUser& user, const db::Json& body);
    Estimate estimate(const AuthUser& user, const db::Json& body);
    Sale order(const AuthUser& user, const db::Json& body);

  private:
    db::Database& m_database;
    std::vector<TimelineSource>& m_timeline;
};

// The quick form's gender (M, F, O) as the registry stores it; refused otherwise.
std::string registry_gender(const db::Json& value);

}  // namespace velkor::walkin
