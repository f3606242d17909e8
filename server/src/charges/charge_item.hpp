#pragma once

#include <cstdint>
#include <string>
#include <tuple>

#include "db/record.hpp"

namespace velkor::charges {

// An item of the in-patient charge catalogue; its price is kept in paise, answered in rupees.
struct ChargeItem {
    std::string id;
    std::string facility_id;
    std::string item_code;
    std::string item_name;
    std::string charge_type;  // PROCEDURE, CONSULTATION, NURSING or MISC
    std::int64_t default_price_paise = 0;
    bool is_active = true;

    static constexpr auto fields() {
        return std::tuple{
            db::field("id", "id", &ChargeItem::id),
            db::field("facility_id", "facility_id", &ChargeItem::facility_id),
            db::field("item_code", "item_code", &ChargeItem::item_code),
            db::field("item_name", "item_name", &ChargeItem::item_name),
            db::field("charge_type", "charge_type", &ChargeItem::charge_type),
            db::money("default_price_paise", "default_price", &ChargeItem::default_price_paise),
            db::field("is_active", "is_active", &ChargeItem::is_active)};
    }
};

}  // namespace velkor::charges
