/*
 * Plain records for what is written at an in-patient's bedside. The repository fills them from
 * rows and stores them, and the routes turn them into JSON. Author names come from the staff
 * account when a record is read; inserts take the author's id separately.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace velkor::ward_rounds {

struct RoundNote {
    std::string id;
    std::string note_type;
    std::string subjective;
    std::string objective;
    std::string assessment;
    std::string plan;
    // Whole paise, converted to rupees only when sent to a client.
    std::int64_t consultant_fee_paise = 0;
    std::string author_first_name;
    std::string author_last_name;
    std::string created_at;
};

struct NurseNote {
    std::string id;
    std::string shift;
    std::string note;
    std::string author_first_name;
    std::string author_last_name;
    std::string created_at;
};

// Measurements as typed at the bedside.
struct Vitals {
    std::string id;
    std::string temperature;
    std::string pulse;
    std::string spo2;
    std::string systolic_bp;
    std::string diastolic_bp;
    std::string respiratory_rate;
    std::string blood_glucose;
    std::string gcs_score;
    std::string notes;
    std::string author_first_name;
    std::string author_last_name;
    std::string recorded_at;
};

struct BedsideOrder {
    std::string id;
    std::string order_type;
    std::string priority;
    // Optional fields are those stored as NULL when not given.
    std::optional<std::string> item_id;
    std::optional<std::string> item_name;
    std::string description;
    std::optional<std::string> scheduled_at;
    std::string status;
    // Links the order to the lab order whose tests decide when it is done.
    std::optional<std::string> lab_order_id;
    std::string order_first;
    std::string order_last;
    std::string created_at;
    std::optional<std::string> completed_at;
};

}  // namespace velkor::ward_rounds
