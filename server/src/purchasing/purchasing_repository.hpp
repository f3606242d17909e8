/*
 * Declares the data access behind the purchasing service. Creating an order takes insert_order and
 * then insert_line for each line; receiving takes receive_on_line for each line and then
 * set_status. Each sequence needs one transaction on the connection given to this object, or a
 * failure halfway leaves an order with missing lines or an outdated status.
 */
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "db/database.hpp"
#include "purchasing/purchasing_records.hpp"

namespace velkor::purchasing {

// SQL of suppliers and purchase orders.
class PurchasingRepository final {
  public:
    explicit PurchasingRepository(db::Connection& connection) : m_db(connection) {}

    std::vector<Supplier> suppliers(const std::string& facility_id, bool include_inactive);
    std::optional<Supplier> find_supplier(const std::string& facility_id, const std::string& id);
    void insert_supplier(const std::string& id, const std::string& facility_id,
                         const SupplierFields& fields, const std::string& now);
    // False when the facility has no supplier with that id; the same goes for set_supplier_active.
    bool update_supplier(const std::string& facility_id, const std::string& id,
                         const SupplierFields& fields);
    bool set_supplier_active(const std::string& facility_id, const std::string& id, bool active);

    std::vector<PurchaseOrder> orders(const std::string& facility_id);
    std::optional<PurchaseOrder> find_order(const std::string& facility_id, const std::string& id);
    bool po_number_taken(const std::string& facility_id, const std::string& po_number);
    void insert_order(const std::string& id, const std::string& facility_id, const NewOrder& order,
                      std::int64_t total_paise, const std::string& user_id, const std::string& now);
    void insert_line(const std::string& po_id, int line_no, const NewOrderLine& line);
    // Books `quantity` more units on the line unless that would pass the quantity ordered.
    bool receive_on_line(const std::string& po_id, const std::string& item_id,
                         std::int64_t quantity);
    void set_status(const std::string& po_id, const std::string& status);

  private:
    // Held by reference, so the connection must outlive the repository.
    db::Connection& m_db;
};

}  // namespace velkor::purchasing
