#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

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
