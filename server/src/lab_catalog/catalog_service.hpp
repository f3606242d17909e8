#pragma once

#include <string>
#include <vector>

#include "db/database.hpp"
#include "lab_catalog/catalog_repository.hpp"
#include "shared/auth_user.hpp"

namespace velkor::lab {

// The rules of the test catalogue: what a test may hold, who may change it, the payer prices.
class CatalogService final {
  public:
    explicit CatalogService(db::Database& database) : m_database(database) {}

    std::vector<CatalogTest> list(const AuthUser& user);
    CatalogTest create(const AuthUser& user, const db::Json& form);
    CatalogTest update(const AuthUser& user, const std::string& id, const db::Json& form);
    // The stored payer prices (only the payer types that have one).
    std::vector<PayerPrice> prices(const AuthUser& user, const std::string& id);
    std::vector<PayerPrice> set_prices(const AuthUser& user, const std::string& id,
                                       const db::Json& body);

  private:
    static CatalogTest require(db::Connection& connection, const AuthUser& user,
                               const std::string& id);
    db::Database& m_database;
};

// The test form checked and cleaned (exposed for the seed): 400 for anything it cannot keep.
CatalogTest read_test_form(const db::Json& form);

}  // namespace velkor::lab
