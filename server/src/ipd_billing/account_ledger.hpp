#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "db/database.hpp"
#include "shared/auth_user.hpp"

// The in-patient account as other records touch it: admission opens it, a bed transfer changes
// its rent, a ward round or an order posts a charge. Every call runs inside the caller's
// transaction, so the account moves together with the record that caused it, and records its
// own audit entry.
namespace velkor::ipd_billing {

// Opens the admission's running account with the bed's daily rent and returns its id: `OPEN`, or
// `DRAFT` while the admission is still to be confirmed (a patient brought to the bed before the
// desk has confirmed the admission). An admission has one account: a second call answers 409.
enum class Opening { Confirmed, Provisional };
std::string open_account(db::Connection& connection, const AuthUser& user,
                         const std::string& admission_id, const std::string& patient_id,
                         std::int64_t daily_rent_paise, Opening opening = Opening::Confirmed);

// The admission is confirmed: its `DRAFT` account becomes `OPEN` (409 in any other status).
void confirm_account(db::Connection& connection, const AuthUser& user,
                     const std::string& admission_id);

// The admission was cancelled: its `DRAFT` or `OPEN` account becomes `CANCELLED`, read-only from
// then on. Refused (409) while it holds money: advances are cancelled (handed back) first.
void cancel_account(db::Connection& connection, const AuthUser& user,
                    const std::string& admission_id, const std::string& reason);

// The rent charged for each facility day begun from now on (a bed transfer). Days already
// charged keep their amount.
void change_rent(db::Connection& connection, const AuthUser& user, const std::string& admission_id,
                 std::int64_t daily_rent_paise);

struct Charge {
    std::string charge_type;  // PROCEDURE, CONSULTATION, NURSING, MISC, LAB, PHARMACY, ...
    std::string description;
    std::int64_t quantity = 1;
    std::int64_t unit_price_paise = 0;
    std::string source;                  // MANUAL, ROUND, LAB, ...
    std::optional<std::string> item_id;  // the charge catalogue item, when priced from it
};

// Posts a charge on the admission's account and returns the charge id. Refused (409) unless the
// account is `DRAFT` or `OPEN`; 400 for a quantity below 1, a negative price or an amount too
// large to hold.
std::string post_charge(db::Connection& connection, const AuthUser& user,
                        const std::string& admission_id, const Charge& charge);

// Charges bed rent for every facility day begun since admission (up to the day of discharge) that
// has none yet, at the account's current daily rent. Idempotent: a day is charged once, whoever
// asks first. Does nothing unless the account still takes charges. Returns the lines added.
int accrue_rent(db::Connection& connection, const std::string& facility_id,
                const std::string& admission_id);

}  // namespace velkor::ipd_billing
