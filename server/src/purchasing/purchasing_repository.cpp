/*
 * Reads and writes suppliers, purchase orders and their lines in SQL. Supplier and order queries
 * are limited to a facility, but the statements on order lines and on the order status go by order
 * id alone, so a caller must first establish that the order belongs to the user's facility.
 * Updates report through their row count whether they took effect. An order is stored in separate
 * steps, first its header and then each line.
 */
#include "purchasing/purchasing_repository.hpp"

#include "shared/ids.hpp"

namespace velkor::purchasing {

namespace {

// Optional supplier columns may be NULL; the records hold plain strings, so NULL is read as empty.
std::string text_or_empty(const db::Json& value) {
    return value.is_string() ? value.get<std::string>() : std::string();
}

// The reverse of text_or_empty: a blank contact field is stored as NULL, so there is one stored
// form for "not given".
db::Value empty_as_null(const std::string& text) {
    return text.empty() ? db::Value(nullptr) : db::Value(text);
}

// The values are filled by position, so their order must follow the members of Supplier and
// SupplierFields. The name is read strictly and throws on NULL, unlike the optional contact
// fields.
Supplier supplier_from(const db::Json& row) {
    return Supplier{
        row.at("id").get<std::string>(),
        SupplierFields{row.at("name").get<std::string>(), text_or_empty(row.at("phone")),
                       text_or_empty(row.at("email")), text_or_empty(row.at("gst_number")),
                       text_or_empty(row.at("address"))},
        row.at("is_active").get<int>() == 1};
}

// Ends before the WHERE clause so that the list and the detail can share it; each appends its own
// condition with a leading space. The inner join leaves out an order whose supplier row does not
// exist.
constexpr const char* kOrderColumns =
    "SELECT o.id, o.po_number, o.supplier_id, s.name AS supplier_name, o.status,"
    " o.total_paise, o.created_at FROM purchase_orders o JOIN suppliers s ON s.id = o.supplier_id";

// Also filled by position in the member order of PurchaseOrder. The items start empty and are
// added by find_order alone.
PurchaseOrder order_from(const db::Json& row) {
    return PurchaseOrder{
        row.at("id").get<std::string>(),          row.at("po_number").get<std::string>(),
        row.at("supplier_id").get<std::string>(), row.at("supplier_name").get<std::string>(),
        row.at("status").get<std::string>(),      row.at("total_paise").get<std::int64_t>(),
        row.at("created_at").get<std::string>(),  {}};
}

}  // namespace

std::vector<Supplier> PurchasingRepository::suppliers(const std::string& facility_id,
                                                      bool include_inactive) {
    std::vector<Supplier> out;
    // The flag is bound as a parameter instead of changing the SQL text: with 1 the first test is
    // true for every row, with 0 only active suppliers pass. The id breaks ties between equal
    // names, which keeps the order stable.
    for (const auto& row :
         m_db.query("SELECT id, name, phone, email, gst_number, address, is_active FROM suppliers"
                    " WHERE facility_id = ? AND (? = 1 OR is_active = 1)"
                    " ORDER BY name COLLATE NOCASE, id",
                    {facility_id, static_cast<std::int64_t>(include_inactive ? 1 : 0)})) {
        out.push_back(supplier_from(row));
    }
    return out;
}

std::optional<Supplier> PurchasingRepository::find_supplier(const std::string& facility_id,
                                                            const std::string& id) {
    const auto row = m_db.query_one(
        "SELECT id, name, phone, email, gst_number, address, is_active FROM suppliers"
        " WHERE facility_id = ? AND id = ?",
        {facility_id, id});
    return row ? std::optional(supplier_from(*row)) : std::nullopt;
}

// A new supplier starts out active, because the statement writes 1 itself.
void PurchasingRepository::insert_supplier(const std::string& id, const std::string& facility_id,
                                           const SupplierFields& f, const std::string& now) {
    m_db.run(
        "INSERT INTO suppliers (id, facility_id, name, phone, email, gst_number, address,"
        " is_active, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, 1, ?)",
        {id, facility_id, f.name, empty_as_null(f.phone), empty_as_null(f.email),
         empty_as_null(f.gst_number), empty_as_null(f.address), now});
}

// Replaces all the contact fields at once, so a field left empty in `f` clears the stored value.
// False means that no supplier with this id exists in the facility.
bool PurchasingRepository::update_supplier(const std::string& facility_id, const std::string& id,
                                           const SupplierFields& f) {
    return m_db.run(
               "UPDATE suppliers SET name = ?, phone = ?, email = ?, gst_number = ?, address = ?"
               " WHERE facility_id = ? AND id = ?",
               {f.name, empty_as_null(f.phone), empty_as_null(f.email), empty_as_null(f.gst_number),
                empty_as_null(f.address), facility_id, id}) == 1;
}

// Suppliers are switched off rather than deleted, so the join in kOrderColumns still finds the
// name for their old orders.
bool PurchasingRepository::set_supplier_active(const std::string& facility_id,
                                               const std::string& id, bool active) {
    return m_db.run("UPDATE suppliers SET is_active = ? WHERE facility_id = ? AND id = ?",
                    {static_cast<std::int64_t>(active ? 1 : 0), facility_id, id}) == 1;
}

// Newest first, without the lines: `items` stays empty in this list, which saves a query per
// order.
std::vector<PurchaseOrder> PurchasingRepository::orders(const std::string& facility_id) {
    std::vector<PurchaseOrder> out;
    for (const auto& row :
         m_db.query(std::string(kOrderColumns) +
                        " WHERE o.facility_id = ? ORDER BY o.created_at DESC, o.id",
                    {facility_id})) {
        out.push_back(order_from(row));
    }
    return out;
}

std::optional<PurchaseOrder> PurchasingRepository::find_order(const std::string& facility_id,
                                                              const std::string& id) {
    const auto row = m_db.query_one(
        std::string(kOrderColumns) + " WHERE o.facility_id = ? AND o.id = ?", {facility_id, id});
    if (!row) {
        return std::nullopt;
    }
    PurchaseOrder order = order_from(*row);
    // The order was found through its facility above, so selecting its lines by order id alone
    // stays within that facility. The aliases `i` and `d` are the ones OrderLine::fields()
    // expects.
    order.items = db::select<OrderLine>(m_db,
                                        "SELECT " + db::columns<OrderLine>() +
                                            " FROM purchase_order_items i"
                                            " JOIN drug_catalog d ON d.id = i.drug_catalog_id"
                                            " WHERE i.po_id = ? ORDER BY i.line_no",
                                        {id});
    return order;
}

// Numbers are compared within one facility, so two facilities can use the same one.
bool PurchasingRepository::po_number_taken(const std::string& facility_id,
                                           const std::string& po_number) {
    return m_db
        .query_one("SELECT 1 AS taken FROM purchase_orders WHERE facility_id = ? AND po_number = ?",
                   {facility_id, po_number})
        .has_value();
}

// Writes the header only; `order.lines` is not touched and each line needs its own insert_line.
// The total is taken as given and must already agree with those lines.
void PurchasingRepository::insert_order(const std::string& id, const std::string& facility_id,
                                        const NewOrder& order, std::int64_t total_paise,
                                        const std::string& user_id, const std::string& now) {
    m_db.run(
        "INSERT INTO purchase_orders (id, facility_id, supplier_id, po_number, status,"
        " total_paise, created_by, created_at) VALUES (?, ?, ?, ?, 'PENDING', ?, ?, ?)",
        {id, facility_id, order.supplier_id, order.po_number, total_paise, user_id, now});
}

// `line_no` fixes the position in which find_order returns the line. The received quantity is not
// named, so it starts from the column's default.
void PurchasingRepository::insert_line(const std::string& po_id, int line_no,
                                       const NewOrderLine& line) {
    m_db.run(
        "INSERT INTO purchase_order_items (id, po_id, line_no, drug_catalog_id, quantity_ordered,"
        " unit_price_paise) VALUES (?, ?, ?, ?, ?, ?)",
        {ids::new_id(), po_id, static_cast<std::int64_t>(line_no), line.drug_catalog_id,
         line.quantity, line.unit_price_paise});
}

// The limit is tested in the same statement that adds the units, so no other write can come
// between check and update. With 100 ordered and 60 received, 40 more brings the line to 100 and
// returns true; 50 would make 110, so nothing changes and the answer is false. False also covers
// an item that is not part of this order.
bool PurchasingRepository::receive_on_line(const std::string& po_id, const std::string& item_id,
                                           std::int64_t quantity) {
    return m_db.run(
               "UPDATE purchase_order_items SET quantity_received = quantity_received + ?"
               " WHERE id = ? AND po_id = ? AND quantity_received + ? <= quantity_ordered",
               {quantity, item_id, po_id, quantity}) == 1;
}

void PurchasingRepository::set_status(const std::string& po_id, const std::string& status) {
    m_db.run("UPDATE purchase_orders SET status = ? WHERE id = ?", {status, po_id});
}

}  // namespace velkor::purchasing
