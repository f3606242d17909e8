#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velkor::collection_reports {

// One receipt of a collection report; amounts are answered as rupee texts ("1200.50").
struct CollectionRow {
    std::string receipt_number;
    std::string type;  // ADVANCE, DUE_PAYMENT, REFUND (in-patient); OPD, LAB, REFUND (desk)
    std::string first_name, last_name, mrn;
    std::string payment_mode;
    std::int64_t amount_paise = 0;  // negative for money given back
    std::string created_at;
};

struct DailyCollection {
    std::string date;
    std::vector<CollectionRow> ipd;
    std::vector<CollectionRow> opd;
};

struct Group {
    std::string key;
    std::int64_t count = 0;
    std::int64_t amount_paise = 0;
};

struct LabCollection {
    std::string from, to;  // the facility days covered (today's when none was asked for)
    std::int64_t total_orders = 0;
    std::int64_t total_collected_paise = 0;  // sales less the refunds of the range
    std::int64_t refund_count = 0;
    std::int64_t total_refunded_paise = 0;
    std::vector<Group> by_method;
    std::vector<Group> by_payer;
};

}  // namespace velkor::collection_reports
