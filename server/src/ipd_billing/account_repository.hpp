#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "db/database.hpp"

namespace velkor::ipd_billing {

struct AccountState {
    std::string id;
    std::string status;
    std::int64_t daily_rent_paise = 0;
};

struct NewCharge {
    std::string id;
    std::string account_id;
    std::string charge_date;
    std::string charge_type;
    std::string description;
    std::int64_t quantity = 1;
    std::int64_t unit_price_paise = 0;
    std::int64_t total_paise = 0;
    std::string source;
    std::optional<std::string> item_id;
    std::optional<std::string> rent_date;
    std::optional<std::string> reverses_id;
    std::optional<std::string> created_by;
    std::string created_at;
};

// SQL of in-patient accounts and their charges.
class AccountRepository final {
  public:
    explicit AccountRepository(db::Connection& connection) : m_db(connection) {}

    // The account of an admission of the facility, if any.
    std::optional<AccountState> of_admission(const std::string& facility_id,
                                             const std::string& admission_id);
    // The next account number of the facility's financial year, e.g. "IPB/2026-27/000001".
    std::string next_number(const std::string& facility_id, const std::string& today);
    void insert_account(const std::string& id, const std::string& facility_id,
                        const std::string& admission_id, const std::string& patient_id,
                        const std::string& number, std::int64_t daily_rent_paise,
                        const std::string& now);
    void set_rent(const std::string& account_id, std::int64_t daily_rent_paise,
                  const std::string& now);
    void insert_charge(const NewCharge& charge);

  private:
    db::Connection& m_db;
};

// The financial year (April to March) of a date, written "2026-27".
std::string financial_year(const std::string& date);

}  // namespace velkor::ipd_billing
