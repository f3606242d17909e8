#pragma once

#include <optional>
#include <string>
#include <vector>

#include "db/database.hpp"
#include "ipd_billing/account_repository.hpp"
#include "shared/auth_user.hpp"

namespace velkor::ipd_billing {

// The answer to one admission's account view. When account is empty, the admission exists but has
// no account, and the lists are empty too.
struct AccountDetail {
    std::optional<AccountRecord> account;
    // Holds a single day's lines if a date was asked for, while the money lists below always cover
    // the whole account.
    std::vector<ChargeRecord> charges;
    std::vector<MoneyRecord> advances;
    std::vector<MoneyRecord> due_payments;
    std::vector<MoneyRecord> refunds;
};

// The in-patient account's desk: reading it, charging, collecting, finalising and refunding.
// Each write checks the account's status and bounds inside its own transaction.
class AccountService final {
  public:
    explicit AccountService(db::Database& database) : m_database(database) {}

    std::vector<AccountRecord> list(const AuthUser& user, const std::optional<std::string>& date);
    AccountDetail detail(const AuthUser& user, const std::string& admission_id,
                         const std::optional<std::string>& date);
    std::vector<CatalogItem> catalog(const AuthUser& user);

    std::string add_charge(const AuthUser& user, const std::string& admission_id,
                           const db::Json& body);
    void delete_charge(const AuthUser& user, const std::string& admission_id,
                       const std::string& charge_id);
    std::string reverse_charge(const AuthUser& user, const std::string& admission_id,
                               const std::string& charge_id);
    MoneyRecord add_advance(const AuthUser& user, const std::string& admission_id,
                            const db::Json& body);
    void cancel_advance(const AuthUser& user, const std::string& admission_id,
                        const std::string& advance_id, const db::Json& body);
    AccountRecord finalize(const AuthUser& user, const std::string& admission_id,
                           const db::Json& body);
    MoneyRecord due_payment(const AuthUser& user, const std::string& admission_id,
                            const db::Json& body);
    MoneyRecord refund(const AuthUser& user, const std::string& admission_id, const db::Json& body);
    // The desk confirms a provisional admission's account, or cancels the account of an admission
    // that did not go ahead (with its reason).
    AccountRecord confirm(const AuthUser& user, const std::string& admission_id);
    AccountRecord cancel(const AuthUser& user, const std::string& admission_id,
                         const db::Json& body);

  private:
    db::Database& m_database;
};

}  // namespace velkor::ipd_billing
