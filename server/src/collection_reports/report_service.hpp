#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "collection_reports/report_records.hpp"
#include "db/database.hpp"
#include "shared/auth_user.hpp"

namespace velkor::collection_reports {

class ReportService final {
  public:
    explicit ReportService(db::Database& database) : m_database(database) {}

    // Receipts of one facility day (today when no date is given).
    DailyCollection daily(const AuthUser& user, const std::optional<std::string>& date);
    // Paid walk-in lab sales from `from` to `to`, both days included; every payer when none.
    LabCollection lab(const AuthUser& user, const std::optional<std::string>& from,
                      const std::optional<std::string>& to,
                      const std::optional<std::string>& payer_type);

  private:
    db::Database& m_database;
};

}  // namespace velkor::collection_reports
