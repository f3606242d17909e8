/*
 * Keeps a facility's suppliers and purchase orders, and turns delivered goods into pharmacy stock.
 * Writes share one path: the request body is parsed and checked first, then a transaction opens,
 * rows change through PurchasingRepository, an audit entry is recorded on the same connection, and
 * the commit comes last. A check that fails midway throws before the commit is reached, so rows,
 * stock and audit entry stand or fall together. Lookups pass the signed-in user's facility id,
 * which keeps one facility from reaching another's records. An order starts in create_order and is
 * moved to PARTIAL or RECEIVED by receive.
 */
#include "purchasing/purchasing_service.hpp"

#include <algorithm>

#include "audit/audit_log.hpp"
#include "pharmacy/drug_repository.hpp"
#include "pharmacy/inventory_service.hpp"
#include "pharmacy/pharmacy_input.hpp"
#include "purchasing/purchasing_repository.hpp"
#include "shared/clock.hpp"
#include "shared/facility_day.hpp"
#include "shared/http_error.hpp"
#include "shared/ids.hpp"

namespace velkor::purchasing {

namespace {

using pharmacy::bounded_text;
using pharmacy::optional_bounded_text;

// Caps both the items of a new order and the lines of one receipt, which bounds the work done
// inside a single transaction.
constexpr std::size_t kMaxLines = 200;
// Upper limit per line, used for the quantity ordered as well as the quantity received at one
// time.
constexpr std::int64_t kMaxOrderQuantity = 1'000'000;

// Shared by create and update, so both accept the same fields and lengths. An update hands over
// the complete set built here; nothing is merged with the values already stored.
SupplierFields supplier_fields(const Json& body) {
    SupplierFields fields;
    fields.name = optional_bounded_text(body, "name", 200);
    // The name goes through the optional reader like the other fields, so this check is what makes
    // it mandatory. The audit entries also use it as their subject.
    if (fields.name.empty()) {
        throw BadRequest("Name is required");
    }
    fields.phone = optional_bounded_text(body, "phone", 30);
    fields.email = optional_bounded_text(body, "email", 200);
    fields.gst_number = optional_bounded_text(body, "gst_number", 20);
    fields.address = optional_bounded_text(body, "address", 500);
    return fields;
}

// A malformed id gets the same NotFound as a well-formed id with no row, and is turned away before
// the database is touched. `what` supplies the start of the message, as in "Supplier not found".
void check_id(const std::string& id, const char* what) {
    if (!ids::is_valid_id(id)) {
        throw NotFound(std::string(what) + " not found");
    }
}

}  // namespace

std::vector<Supplier> PurchasingService::suppliers(const AuthUser& user, bool include_inactive) {
    return PurchasingRepository(m_database.connection())
        .suppliers(user.facility_id, include_inactive);
}

Supplier PurchasingService::create_supplier(const AuthUser& user, const Json& body) {
    const SupplierFields fields = supplier_fields(body);
    auto& connection = m_database.connection();
    PurchasingRepository records(connection);
    const std::string id = ids::new_id();
    db::Transaction tx(connection);
    records.insert_supplier(id, user.facility_id, fields, clock::now_iso());
    audit::record(connection, user,
                  {.action = "supplier.create",
                   .entity_type = "supplier",
                   .entity_id = id,
                   .details = {{"name", fields.name}},
                   .subject = audit::item(fields.name)});
    tx.commit();
    // The row was inserted under this facility and id just above, so the result is dereferenced
    // without a check. Rereading returns the supplier as stored, including columns that the body
    // does not carry.
    return *records.find_supplier(user.facility_id, id);
}

Supplier PurchasingService::update_supplier(const AuthUser& user, const std::string& id,
                                            const Json& body) {
    check_id(id, "Supplier");
    const SupplierFields fields = supplier_fields(body);
    auto& connection = m_database.connection();
    PurchasingRepository records(connection);
    db::Transaction tx(connection);
    // A false result means that no supplier of this facility has the id. Throwing here skips both
    // the audit entry and the commit.
    if (!records.update_supplier(user.facility_id, id, fields)) {
        throw NotFound("Supplier not found");
    }
    audit::record(connection, user,
                  {.action = "supplier.update",
                   .entity_type = "supplier",
                   .entity_id = id,
                   .details = {{"name", fields.name}},
                   .subject = audit::item(fields.name)});
    tx.commit();
    return *records.find_supplier(user.facility_id, id);
}

Supplier PurchasingService::set_supplier_active(const AuthUser& user, const std::string& id,
                                                const Json& body) {
    check_id(id, "Supplier");
    // contains() has to come first, because subscripting a const Json with a missing key is
    // undefined. The type check then refuses look-alikes such as 1 or "true".
    if (!body.contains("is_active") || !body["is_active"].is_boolean()) {
        throw BadRequest("Field 'is_active' must be true or false");
    }
    const bool active = body["is_active"].get<bool>();
    auto& connection = m_database.connection();
    PurchasingRepository records(connection);
    db::Transaction tx(connection);
    if (!records.set_supplier_active(user.facility_id, id, active)) {
        throw NotFound("Supplier not found");
    }
    // The body holds only the flag, so the supplier is read back inside the transaction to give
    // the audit entry its name. The same copy is returned after the commit.
    Supplier changed = *records.find_supplier(user.facility_id, id);
    audit::record(connection, user,
                  {.action = active ? "supplier.activate" : "supplier.deactivate",
                   .entity_type = "supplier",
                   .entity_id = id,
                   .subject = audit::item(changed.fields.name)});
    tx.commit();
    return changed;
}

std::vector<PurchaseOrder> PurchasingService::orders(const AuthUser& user) {
    return PurchasingRepository(m_database.connection()).orders(user.facility_id);
}

// Reads the order within the user's facility, so an order of another facility is reported as not
// found.
PurchaseOrder PurchasingService::order(const AuthUser& user, const std::string& id) {
    check_id(id, "Purchase order");
    auto found = PurchasingRepository(m_database.connection()).find_order(user.facility_id, id);
    if (!found) {
        throw NotFound("Purchase order not found");
    }
    return *found;
}

// Builds the whole order from the body before opening the transaction, then checks supplier, PO
// number and drugs against the database and writes the order with its lines. A missing supplier or
// drug is a BadRequest rather than a NotFound, since the bad id came in the body.
PurchaseOrder PurchasingService::create_order(const AuthUser& user, const Json& body) {
    NewOrder order;
    order.supplier_id = pharmacy::id_field(body, "supplierId");
    order.po_number = bounded_text(body, "poNumber", 50);
    for (const auto& entry : pharmacy::object_list(body, "items", kMaxLines)) {
        order.lines.push_back(
            NewOrderLine{pharmacy::id_field(entry, "drugCatalogId"),
                         pharmacy::whole_number(entry, "quantity", 1, kMaxOrderQuantity),
                         pharmacy::price_paise(entry, "unitPrice")});
    }
    auto& connection = m_database.connection();
    PurchasingRepository records(connection);
    pharmacy::DrugRepository drugs(connection);
    const std::string id = ids::new_id();

    db::Transaction tx(connection);
    // The checks run inside the transaction that writes the order, so they and the inserts belong
    // to one unit of work.
    const auto supplier = records.find_supplier(user.facility_id, order.supplier_id);
    if (!supplier) {
        throw BadRequest("Supplier not found");
    }
    if (!supplier->is_active) {
        throw BadRequest("Supplier " + supplier->fields.name + " is inactive");
    }
    if (records.po_number_taken(user.facility_id, order.po_number)) {
        throw Conflict("PO number " + order.po_number + " is already in use");
    }
    std::int64_t total = 0;
    for (const auto& line : order.lines) {
        if (!drugs.find(user.facility_id, line.drug_catalog_id)) {
            throw BadRequest("Drug not found in the catalogue");
        }
        // Integer paise keep the total exact, with no rounding: 3 units at 1250 and 2 at 500 give
        // 3750 + 1000 = 4750.
        total += line.quantity * line.unit_price_paise;
    }
    // The order row goes in ahead of its lines, which refer to it by id. The total is already
    // known, so it is stored with the row and needs no later update.
    records.insert_order(id, user.facility_id, order, total, user.id, clock::now_iso());
    int line_no = 0;
    for (const auto& line : order.lines) {
        // Pre-increment numbers the lines from 1 in the order the body listed them.
        records.insert_line(id, ++line_no, line);
    }
    audit::record(connection, user,
                  {.action = "purchase_order.create",
                   .entity_type = "purchase_order",
                   .entity_id = id,
                   .details = {{"po_number", order.po_number},
                               {"lines", order.lines.size()},
                               {"total_paise", total}},
                   .subject = audit::item(order.po_number)});
    tx.commit();
    return *records.find_order(user.facility_id, id);
}

// Books one delivery against an order: each receipt line raises the received quantity of its order
// line and becomes a stock batch, then the status is worked out from the new totals. One bad line
// fails the entire delivery, because the commit comes after the loop.
PurchaseOrder PurchasingService::receive(const AuthUser& user, const std::string& id,
                                         const Json& body) {
    check_id(id, "Purchase order");
    auto& connection = m_database.connection();
    // The facility's own calendar day, not the server's, is what expiry dates are checked against.
    const std::string today = facility_today(connection, user.facility_id);
    std::vector<ReceiptLine> lines;
    for (const auto& entry : pharmacy::object_list(body, "lines", kMaxLines)) {
        lines.push_back(
            ReceiptLine{pharmacy::id_field(entry, "poItemId"),
                        pharmacy::checked_batch_number(entry, "batchNumber"),
                        pharmacy::checked_expiry(entry, "expiryDate", today),
                        pharmacy::whole_number(entry, "quantityReceived", 1, kMaxOrderQuantity)});
    }
    PurchasingRepository records(connection);
    pharmacy::DrugRepository drugs(connection);
    const std::string now = clock::now_iso();

    db::Transaction tx(connection);
    const auto order = records.find_order(user.facility_id, id);
    if (!order) {
        throw NotFound("Purchase order not found");
    }
    // Only RECEIVED closes an order here. A PARTIAL order passes, so the rest can arrive in later
    // deliveries.
    if (order->status == "RECEIVED") {
        throw Conflict("Purchase order " + order->po_number + " has already been received");
    }
    Json booked = Json::array();
    for (const auto& line : lines) {
        // Matching against the items of this order stops a receipt from naming a line that belongs
        // to a different one. The same line may appear twice, for example when its units come in
        // two batches; each entry is then booked separately.
        const auto item = std::find_if(order->items.begin(), order->items.end(),
                                       [&](const OrderLine& l) { return l.id == line.po_item_id; });
        if (item == order->items.end()) {
            throw BadRequest("Line " + line.po_item_id + " is not part of this purchase order");
        }
        // The guard reads the line as it is now, so receipts from two counters add up and
        // neither can pass the quantity ordered.
        if (!records.receive_on_line(id, item->id, line.quantity)) {
            throw Conflict("Cannot receive more " + item->drug_name + " than was ordered (" +
                           std::to_string(item->quantity_ordered) + ")");
        }
        // Runs before the insert for each line in turn, so batches added earlier in this loop are
        // already on the connection when the next number is checked.
        pharmacy::check_new_batch_number(connection, user.facility_id, item->drug_catalog_id,
                                         item->drug_name, line.batch_number);
        const std::string batch_id = ids::new_id();
        // Drug and unit price come from the order line, while batch number, expiry and quantity
        // come from the receipt.
        drugs.insert_batch(
            batch_id, user.facility_id,
            pharmacy::NewBatch{item->drug_catalog_id, line.batch_number, line.expiry_date,
                               line.quantity, item->unit_price_paise, 10, std::nullopt},
            now);
        booked.push_back({{"batch_id", batch_id}, {"quantity", line.quantity}});
    }
    // `order` was read before the loop and still holds the old received quantities, so
    // completeness has to be judged on a fresh read.
    auto updated = records.find_order(user.facility_id, id);
    // With 100 and 50 ordered, a delivery of 100 and 20 leaves the order PARTIAL; a later 30 on
    // the second line makes it RECEIVED.
    const bool complete =
        std::all_of(updated->items.begin(), updated->items.end(),
                    [](const OrderLine& l) { return l.quantity_received >= l.quantity_ordered; });
    const std::string status = complete ? "RECEIVED" : "PARTIAL";
    records.set_status(id, status);
    audit::record(connection, user,
                  {.action = "purchase_order.receive",
                   .entity_type = "purchase_order",
                   .entity_id = id,
                   .details = {{"status", status}, {"batches", booked}},
                   .subject = audit::item(order->po_number)});
    tx.commit();
    // This copy was read before set_status ran, so the new status is filled in by hand to make the
    // answer match the stored row.
    updated->status = status;
    return *updated;
}

}  // namespace velkor::purchasing
