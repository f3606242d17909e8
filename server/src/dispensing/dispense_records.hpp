#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "db/record.hpp"
#include "drug_safety/safety_records.hpp"

namespace velkor::dispensing {

struct DispensedItem {
    std::string id;  // the sale line
    std::string inventory_id;
    std::string drug_catalog_id;
    std::string drug_name;
    std::string schedule_class;
    std::string batch_number;
    std::int64_t quantity = 0;
    std::int64_t unit_price_paise = 0;
    std::int64_t returned = 0;    // units of this line that came back through the dispense log
    std::int64_t returnable = 0;  // units of this line that may still come back

    // `returnable` is judged after reading, against what the batch may still take back.
    static constexpr auto fields() {
        return std::tuple{
            db::field("i.id", "", &DispensedItem::id),
            db::field("i.inventory_id", "inventory_id", &DispensedItem::inventory_id),
            db::field("i.drug_catalog_id", "drug_catalog_id", &DispensedItem::drug_catalog_id),
            db::field("i.drug_name", "drug_name", &DispensedItem::drug_name),
            db::field("i.schedule_class", "schedule_class", &DispensedItem::schedule_class),
            db::field("i.batch_number", "batch_number", &DispensedItem::batch_number),
            db::field("i.quantity", "quantity", &DispensedItem::quantity),
            db::money("i.unit_price_paise", "unit_price", &DispensedItem::unit_price_paise),
            db::field("(SELECT COALESCE(SUM(r.quantity), 0) FROM drug_return_items r"
                      " WHERE r.dispense_item_id = i.id)",
                      "returned_quantity", &DispensedItem::returned),
            db::field("0", "returnable", &DispensedItem::returnable)};
    }
};

// A patient's sale line of one batch with the units of it not yet returned.
struct OpenSaleLine {
    std::string id;
    std::int64_t open = 0;
};

// A sale, as the patient's history and the Rx log list it.
struct Dispense {
    std::string id;
    std::optional<std::string> patient_id;
    std::string patient_name;  // the registered patient's or the walk-in customer's
    std::optional<std::string> mrn;
    std::optional<std::string> doctor_name;
    std::int64_t total_paise = 0;
    std::string dispensed_by;
    std::string created_at;
    std::vector<DispensedItem> items;
};

struct RegisterEntry {
    std::string id;
    std::string dispense_id;
    std::string dispensed_at;
    std::string drug_name;
    std::string schedule_class;
    std::string batch_number;
    std::optional<std::string> patient_id;
    std::string patient_name;
    std::optional<std::string> doctor_name;
    std::int64_t quantity = 0;

    static constexpr auto fields() {
        return std::tuple{
            db::field("id", "id", &RegisterEntry::id),
            db::field("dispense_id", "dispense_id", &RegisterEntry::dispense_id),
            db::field("dispensed_at", "dispensed_at", &RegisterEntry::dispensed_at),
            db::field("drug_name", "drug_name", &RegisterEntry::drug_name),
            db::field("schedule_class", "schedule_class", &RegisterEntry::schedule_class),
            db::field("batch_number", "batch_number", &RegisterEntry::batch_number),
            db::field("patient_id", "patient_id", &RegisterEntry::patient_id),
            db::field("patient_name", "patient_name", &RegisterEntry::patient_name),
            db::field("doctor_name", "doctor_name", &RegisterEntry::doctor_name),
            db::field("quantity", "quantity", &RegisterEntry::quantity)};
    }
};

// What the sale request asks for, before the server prices it.
struct SaleLine {
    std::string inventory_id;
    std::int64_t quantity = 0;
};

struct SaleRequest {
    std::optional<std::string> patient_id;
    std::optional<std::string> walkin_name;
    std::optional<std::string> doctor_name;
    std::vector<SaleLine> lines;
    std::optional<std::string> prescription_id;  // the pending prescription the sale fills
    std::optional<drug_safety::Override> safety_override;
};

struct SaleResult {
    std::string dispense_id;
    std::int64_t total_paise = 0;
    int register_entries = 0;
};

struct ReturnRequest {
    std::optional<std::string> patient_id;
    std::string reason;
    std::vector<SaleLine> lines;
};

struct ReturnResult {
    std::string return_id;
    std::int64_t total_credit_paise = 0;
};

}  // namespace velkor::dispensing
