#pragma once

#include <string>
#include <vector>

#include "db/database.hpp"
#include "dispensing/dispense_records.hpp"
#include "shared/auth_user.hpp"

namespace velkor::dispensing {

// Sales from stock, the register of scheduled sales they write, and returns. Every rule that
// money or the law depends on is checked here, inside the write's transaction: prices and
// schedule classes come from the server's own records, never from the request.
class DispenseService final {
  public:
    explicit DispenseService(db::Database& database) : m_database(database) {}

    SaleResult sell(const AuthUser& user, const SaleRequest& sale);
    // A patient's sales, newest first; all recent sales of the facility without a patient.
    std::vector<Dispense> history(const AuthUser& user,
                                  const std::optional<std::string>& patient_id, int limit);
    ReturnResult accept_return(const AuthUser& user, const ReturnRequest& request);
    std::vector<RegisterEntry> schedule_register(const AuthUser& user, int limit);
    // The facility's calendar day, which the register's export is named by.
    std::string today(const AuthUser& user);

  private:
    db::Database& m_database;
};

}  // namespace velkor::dispensing
