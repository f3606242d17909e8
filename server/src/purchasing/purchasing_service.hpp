#pragma once

#include <string>
#include <vector>

#include "db/database.hpp"
#include "purchasing/purchasing_records.hpp"
#include "shared/auth_user.hpp"
#include "shared/json_io.hpp"

namespace velkor::purchasing {

// Suppliers and purchase orders of the user's facility. Receiving books each line's units as a
// new stock batch; the quantity ordered is never passed, however many counters receive at once.
class PurchasingService final {
  public:
    explicit PurchasingService(db::Database& database) : m_database(database) {}

    std::vector<Supplier> suppliers(const AuthUser& user, bool include_inactive);
    Supplier create_supplier(const AuthUser& user, const Json& body);
    Supplier update_supplier(const AuthUser& user, const std::string& id, const Json& body);
    Supplier set_supplier_active(const AuthUser& user, const std::string& id, const Json& body);

    std::vector<PurchaseOrder> orders(const AuthUser& user);
    PurchaseOrder order(const AuthUser& user, const std::string& id);
    PurchaseOrder create_order(const AuthUser& user, const Json& body);
    PurchaseOrder receive(const AuthUser& user, const std::string& id, const Json& body);

  private:
    db::Database& m_database;
};

}  // namespace velkor::purchasing
