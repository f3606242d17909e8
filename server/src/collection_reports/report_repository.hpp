#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "collection_reports/report_records.hpp"
#include "db/database.hpp"

namespace velkor::collection_reports {

// The paid walk-in lab sales a report covers: facility days `first` to `last`, both included,
// and one payer type or every one.
struct LabRange {
    std::string facility_id;
    std::string first;
    std::string last;
    std::optional<std::string> payer_type;
};

struct LabTotals {
    std::int64_t sales = 0;
    std::int64_t paise = 0;  // sales less refunds
    std::int64_t refunds = 0;
    std::int64_t refunded_paise = 0;
};

// SQL of the collection reports: receipts of a facility day, and the walk-in lab sales.
class ReportRepository final {
  public:
    explicit ReportRepository(db::Connection& connection) : m_db(connection) {}

    // In-patient advances (not cancelled), due payments and refunds (negative) of `day`, the
    // facility's calendar day at `utc_offset_minutes`.
    std::vector<CollectionRow> ipd_receipts(const std::string& facility_id, const std::string& day,
                                            int utc_offset_minutes);
    // Desk invoices paid on `day`, and those refunded on it as negative lines.
    std::vector<CollectionRow> desk_receipts(const std::string& facility_id,
                                             const std::string& day);
    LabTotals lab_totals(const LabRange& range);
    // Sales and their money per payment method or per payer type, by that key.
    std::vector<Group> lab_by_method(const LabRange& range);
    std::vector<Group> lab_by_payer(const LabRange& range);

  private:
    std::vector<Group> lab_groups(const LabRange& range, const char* column);

    db::Connection& m_db;
};

}  // namespace velkor::collection_reports
