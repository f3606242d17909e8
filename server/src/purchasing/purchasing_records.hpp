/*
 * Plain records for suppliers, purchase orders and goods received. The stored shapes are what the
 * repository reads and the routes answer with, while the New and Receipt shapes carry input that
 * has no database id of its own yet or refers to an existing line. Amounts are whole paise in
 * integers, so sums stay exact.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "db/record.hpp"

namespace velkor::purchasing {

struct SupplierFields {
    std::string name;
    std::string phone;
    std::string email;
    std::string gst_number;
    std::string address;
};

struct Supplier {
    std::string id;
    SupplierFields fields;
    bool is_active = true;
};

// A line of a purchase order, answered with the order's detail.
struct OrderLine {
    std::string id;
    std::string drug_catalog_id;
    std::string drug_name;
    std::int64_t quantity_ordered = 0;
    std::int64_t quantity_received = 0;
    std::int64_t unit_price_paise = 0;

    // Pairs each SQL column with its JSON name and member. The prefixes `i` and `d` are table
    // aliases, so a query using these columns must join the order items as `i` and the drug
    // catalogue as `d`.
    static constexpr auto fields() {
        return std::tuple{
            db::field("i.id", "po_item_id", &OrderLine::id),
            db::field("i.drug_catalog_id", "drug_catalog_id", &OrderLine::drug_catalog_id),
            db::field("d.name", "drug_name", &OrderLine::drug_name),
            db::field("i.quantity_ordered", "quantity_ordered", &OrderLine::quantity_ordered),
            db::field("i.quantity_received", "quantity_received", &OrderLine::quantity_received),
            db::money("i.unit_price_paise", "unit_price", &OrderLine::unit_price_paise)};
    }
};

struct PurchaseOrder {
    std::string id;
    std::string po_number;
    std::string supplier_id;
    std::string supplier_name;
    std::string status;  // PENDING, PARTIAL, RECEIVED
    std::int64_t total_paise = 0;
    std::string created_at;
    std::vector<OrderLine> items;  // filled for the detail only
};

struct NewOrderLine {
    std::string drug_catalog_id;
    std::int64_t quantity = 0;
    std::int64_t unit_price_paise = 0;
};

struct NewOrder {
    std::string supplier_id;
    std::string po_number;
    std::vector<NewOrderLine> lines;
};

// One delivered batch for an existing order line, which `po_item_id` names.
struct ReceiptLine {
    std::string po_item_id;
    std::string batch_number;
    std::string expiry_date;
    std::int64_t quantity = 0;
};

}  // namespace velkor::purchasing
