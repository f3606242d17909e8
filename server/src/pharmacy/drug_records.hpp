#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "db/record.hpp"

namespace velkor::pharmacy {

// A drug of the catalogue as the drug search gives it: `stock` counts the units of its batches
// that have not expired.
struct DrugMatch {
    std::string id;
    std::string name;
    std::string generic_name;
    std::string schedule;
    std::optional<std::string> form;
    std::vector<std::string> standard_doses;  // strengths, first one offered first
    bool is_active = true;
    std::int64_t stock = 0;
};

// The search's answer: the strengths as `standard_doses` [{strength}] (written in the routes).
void to_json(nlohmann::json& out, const DrugMatch& drug);

}  // namespace velkor::pharmacy

namespace velkor::pharmacy {

// The fields of the catalogue an administrator edits.
struct DrugFields {
    std::string name;
    std::string generic_name;
    std::string schedule;
    bool is_active = true;
};

// A stock batch as the inventory lists it, with its drug's names and schedule class.
struct StockBatch {
    std::string id;
    std::string drug_catalog_id;
    std::string drug_name;
    std::string generic_name;
    std::string schedule_class;
    std::string batch_number;
    std::string expiry_date;
    std::int64_t quantity_in_stock = 0;
    std::int64_t reorder_level = 0;
    std::int64_t unit_price_paise = 0;
    std::optional<std::string> location_bin;

    static constexpr auto fields() {
        return std::tuple{
            db::field("b.id", "id", &StockBatch::id),
            db::field("b.drug_catalog_id", "drug_catalog_id", &StockBatch::drug_catalog_id),
            db::field("d.name", "drug_name", &StockBatch::drug_name),
            db::field("d.generic_name", "generic_name", &StockBatch::generic_name),
            db::field("d.schedule", "schedule_class", &StockBatch::schedule_class),
            db::field("b.batch_number", "batch_number", &StockBatch::batch_number),
            db::field("b.expiry_date", "expiry_date", &StockBatch::expiry_date),
            db::field("b.quantity_in_stock", "quantity_in_stock", &StockBatch::quantity_in_stock),
            db::field("b.reorder_level", "reorder_level", &StockBatch::reorder_level),
            db::money("b.unit_price_paise", "unit_price", &StockBatch::unit_price_paise),
            db::field("b.location_bin", "location_bin", &StockBatch::location_bin)};
    }
};

struct NewBatch {
    std::string drug_catalog_id;
    std::string batch_number;
    std::string expiry_date;
    std::int64_t quantity = 0;
    std::int64_t unit_price_paise = 0;
    std::int64_t reorder_level = 10;
    std::optional<std::string> location_bin;
};

}  // namespace velkor::pharmacy
