/*
 * Carries out the work on an admission's billing account: reading it, posting and undoing charges,
 * taking advances, finalising, collecting dues and refunding. A method that changes an account
 * opens a transaction, has current() charge the rent due so far and load the account, and commits
 * last, so checks and writes see the same state. Where the rules depend on status or balance, they
 * come from account_rules, fed with a Figures copy that is updated in step with the writes.
 * Posting a charge, confirming and cancelling are handed on to the ledger functions. Amounts are
 * whole paise throughout.
 */
#include "ipd_billing/account_service.hpp"

#include <algorithm>
#include <array>

#include "audit/audit_log.hpp"
#include "db/money.hpp"
#include "facilities/facility_repository.hpp"
#include "ipd_billing/account_ledger.hpp"
#include "ipd_billing/account_rules.hpp"
#include "shared/body_readers.hpp"
#include "shared/clock.hpp"
#include "shared/facility_day.hpp"
#include "shared/http_error.hpp"
#include "shared/ids.hpp"

namespace velkor::ipd_billing {

namespace {

// Advances, due payments and refunds all accept this one list. The error text in mode_field spells
// the modes out by hand, so a change here has to be made there too.
constexpr std::array<const char*, 4> kModes{"CASH", "CARD", "UPI", "BANK"};

// A malformed id gets the same not-found answer as an unknown one, before any query is run with
// it.
void check_id(const std::string& id) {
    if (!ids::is_valid_id(id)) throw NotFound();
}

// An empty date counts as no date, so a cleared filter field in a query string shows everything
// instead of failing.
std::optional<std::string> checked_date(const std::optional<std::string>& date) {
    if (!date || date->empty()) return std::nullopt;
    if (!clock::is_valid_date(*date)) throw BadRequest("date must be a date written YYYY-MM-DD");
    return date;
}

// The result is a copy: callers add a payment or a new discount to it to work out the next status,
// and the loaded record stays as it was read.
Figures figures_of(const AccountRecord& a) {
    return {.charges = a.charges_paise,
            .advances = a.advance_paise,
            .discount = a.discount_paise,
            .tpa = a.tpa_paise,
            .paid = a.paid_paise,
            .refunded = a.refunded_paise};
}

// The admission's account, read inside the caller's transaction after rent has caught up.
AccountRecord current(db::Connection& connection, const AuthUser& user,
                      const std::string& admission_id) {
    // Rent has to be accrued before the record is read, because the record's charge total is
    // summed from the ledger at that moment. In the other order a balance or refund limit would
    // miss the latest days of rent.
    check_id(admission_id);
    accrue_rent(connection, user.facility_id, admission_id);
    auto account =
        AccountRepository(connection).record_of_admission(user.facility_id, admission_id);
    if (!account) throw NotFound("No billing account for this admission");
    return *account;
}

// Zero is refused as well as negative amounts, so no receipt or voucher number is spent on a
// payment of nothing.
std::int64_t positive_amount(const db::Json& body, const std::string& key) {
    const std::int64_t paise = paise_field(body, key, 0, db::kMaxAmountRupees, std::nullopt);
    if (paise <= 0) throw BadRequest("Field '" + key + "' must be above 0");
    return paise;
}

// The match is exact, so "cash" in lower case is refused. A missing field, null and a non-text
// value all get the same message.
std::string mode_field(const db::Json& body, const std::string& key) {
    const auto it = body.find(key);
    if (it == body.end() || !it->is_string() ||
        std::find(kModes.begin(), kModes.end(), it->get<std::string>()) == kModes.end()) {
        throw BadRequest("Field '" + key + "' must be CASH, CARD, UPI or BANK");
    }
    return it->get<std::string>();
}

// A missing or null quantity means 1. The number is read as a double, so 2 and 2.0 both give 2,
// while 2.5 and the text "2" are refused.
std::int64_t quantity_field(const db::Json& body) {
    const auto it = body.find("quantity");
    if (it == body.end() || it->is_null()) return 1;
    double value = 0;
    if (it->is_number())
        value = it->get<double>();
    else
        throw BadRequest("Field 'quantity' must be a whole number from 1");
    // The range is tested before the cast because converting a double that does not fit into an
    // int64 is undefined. Writing the first test as !(value >= 1) also catches NaN, which fails
    // every comparison.
    if (!(value >= 1) || value > static_cast<double>(db::kMaxQuantity) ||
        value != static_cast<double>(static_cast<std::int64_t>(value))) {
        throw BadRequest("Field 'quantity' must be a whole number from 1 to " +
                         std::to_string(db::kMaxQuantity));
    }
    return static_cast<std::int64_t>(value);
}

// Takes the caller's connection and is called before the commit, so the entry belongs to the same
// unit of work as the change it describes. The action gets a prefix: "refund" is recorded as
// "ipd_account.refund".
void audit_write(db::Connection& connection, const AuthUser& user, const std::string& action,
                 const std::string& account_id, db::Json details) {
    audit::record(connection, user,
                  {.action = "ipd_account." + action,
                   .entity_type = "ipd_account",
                   .entity_id = account_id,
                   .details = std::move(details)});
}

}  // namespace

std::vector<AccountRecord> AccountService::list(const AuthUser& user,
                                                const std::optional<std::string>& date) {
    const auto day = checked_date(date);
    auto& connection = m_database.connection();
    AccountRepository accounts(connection);
    {
        // Reading the list writes to the ledger: running accounts are first charged the rent due
        // so far. This covers all running accounts even when a date is given, and it is committed
        // before the list is read so that the sums include it.
        db::Transaction tx(connection);
        for (const auto& admission : accounts.running_admissions(user.facility_id)) {
            accrue_rent(connection, user.facility_id, admission);
        }
        tx.commit();
    }
    auto all = accounts.list(user.facility_id);
    if (day) {
        // An account's opening day depends on the facility's clock, not on UTC. With an offset of
        // 330 minutes, an account created at 20:00 UTC was opened at 01:30 the next day and is
        // listed under that day.
        const int offset = facility_utc_offset(connection, user.facility_id);
        const auto opened = accounts.opened_on(user.facility_id, local_time_modifier(offset), *day);
        std::erase_if(all, [&](const AccountRecord& a) {
            return std::find(opened.begin(), opened.end(), a.id) == opened.end();
        });
    }
    return all;
}

// Does not go through current(), because an admission that has no account yet is a valid answer
// here and not an error. Only an admission unknown to the facility is refused.
AccountDetail AccountService::detail(const AuthUser& user, const std::string& admission_id,
                                     const std::optional<std::string>& date) {
    check_id(admission_id);
    const auto day = checked_date(date);
    auto& connection = m_database.connection();
    AccountDetail detail;
    db::Transaction tx(connection);
    if (!AccountRepository(connection).admission_exists(user.facility_id, admission_id)) {
        throw NotFound("Admission not found");
    }
    accrue_rent(connection, user.facility_id, admission_id);
    AccountRepository accounts(connection);
    detail.account = accounts.record_of_admission(user.facility_id, admission_id);
    // Without an account the four lists stay empty. With one, the day filters only the charge
    // lines, so on a filtered view they need not add up to the account's total.
    if (detail.account) {
        const std::string& id = detail.account->id;
        detail.charges = accounts.charges(id, day);
        detail.advances = accounts.advances(id);
        detail.due_payments = accounts.due_payments(id);
        detail.refunds = accounts.refunds(id);
    }
    // The commit is needed although this is a read: accrue_rent may have added lines.
    tx.commit();
    return detail;
}

std::vector<CatalogItem> AccountService::catalog(const AuthUser& user) {
    return AccountRepository(m_database.connection()).catalog(user.facility_id);
}

std::string AccountService::add_charge(const AuthUser& user, const std::string& admission_id,
                                       const db::Json& body) {
    check_id(admission_id);
    const auto item_id = optional_text(body, "item_id");
    if (!item_id || !ids::is_valid_id(*item_id)) throw BadRequest("Choose a charge item");
    const std::int64_t quantity = quantity_field(body);
    auto& connection = m_database.connection();
    db::Transaction tx(connection);
    // The item is looked up within the user's facility, so an id from another facility's catalogue
    // is answered as not found.
    const auto item = AccountRepository(connection).catalog_item(user.facility_id, *item_id);
    if (!item) throw BadRequest("Charge item not found");
    // The desk may price the line itself (0 included); otherwise the catalogue's price holds.
    std::int64_t unit_price = item->default_price_paise;
    // custom_price wins over unit_price when both are sent, and a null counts as not sent. With a
    // catalogue price of 50000 paise, custom_price null and unit_price 300 rupees, the line is
    // priced at 30000 paise.
    for (const char* key : {"custom_price", "unit_price"}) {
        if (body.contains(key) && !body.at(key).is_null()) {
            unit_price = paise_field(body, key, 0, db::kMaxAmountRupees, std::nullopt);
            break;
        }
    }
    std::string description = item->item_name;
    for (const char* key : {"custom_description", "description"}) {
        const auto text = optional_field(body, key, 200);
        if (text) {
            description = *text;
            break;
        }
    }
    // The returned record is not used. The call is made for its effects: it brings the rent up to
    // date and stops with not found when the admission has no account.
    current(connection, user, admission_id);
    const std::string id = post_charge(connection, user, admission_id,
                                       {.charge_type = item->charge_type,
                                        .description = description,
                                        .quantity = quantity,
                                        .unit_price_paise = unit_price,
                                        .source = "MANUAL",
                                        .item_id = item_id});
    tx.commit();
    return id;
}

void AccountService::delete_charge(const AuthUser& user, const std::string& admission_id,
                                   const std::string& charge_id) {
    check_id(charge_id);
    auto& connection = m_database.connection();
    db::Transaction tx(connection);
    const AccountRecord account = current(connection, user, admission_id);
    AccountRepository accounts(connection);
    // The search is limited to this account, so a charge id that belongs to another admission is
    // not found.
    const auto charge = accounts.charge(account.id, charge_id);
    if (!charge) throw NotFound("Charge not found");
    if (!deletes_charges(account.status)) {
        throw Conflict("Only charges of a DRAFT account can be deleted; this one is " +
                       account.status);
    }
    // Rent would come back at the next reading: the day is charged by the stay itself.
    if (charge->source == "BED_RENT") throw Conflict("Bed rent is charged by the stay itself");
    accounts.delete_charge(charge_id);
    // The row is gone after this, so the audit entry keeps its description and amount. They come
    // from the copy read before the delete.
    audit_write(connection, user, "charge_delete", account.id,
                {{"charge_id", charge_id},
                 {"description", charge->description},
                 {"total_paise", charge->total_paise}});
    tx.commit();
}

std::string AccountService::reverse_charge(const AuthUser& user, const std::string& admission_id,
                                           const std::string& charge_id) {
    check_id(charge_id);
    auto& connection = m_database.connection();
    db::Transaction tx(connection);
    const AccountRecord account = current(connection, user, admission_id);
    AccountRepository accounts(connection);
    const auto charge = accounts.charge(account.id, charge_id);
    if (!charge) throw NotFound("Charge not found");
    if (!reverses_charges(account.status)) {
        throw Conflict("Only charges of an OPEN account can be reversed; this one is " +
                       account.status);
    }
    // Reversal lines carry a negative total, so both tests stop a reversal of a reversal. The
    // second also refuses a line whose total is zero.
    if (charge->source == "REVERSAL" || charge->total_paise <= 0) {
        throw Conflict("A reversal line cannot be reversed");
    }
    if (charge->reversed) throw Conflict("This charge has already been reversed");
    const std::string now = clock::now_iso();
    // The quantity stays positive while price and total change sign: 2 at 15000, total 30000, is
    // answered by 2 at -15000, total -30000, and the pair sums to 0. The original line is left in
    // place, and reverses_id pointing at it is what later makes it read as reversed. The rent date
    // stays empty, so a reversed rent line remains the only one that holds its day.
    const NewCharge line{.id = ids::new_id(),
                         .account_id = account.id,
                         .charge_date = now,
                         .charge_type = charge->charge_type,
                         .description = "Reversal: " + charge->description,
                         .quantity = charge->quantity,
                         .unit_price_paise = -charge->unit_price_paise,
                         .total_paise = -charge->total_paise,
                         .source = "REVERSAL",
                         .item_id = charge->item_id,
                         .rent_date = std::nullopt,
                         .reverses_id = charge->id,
                         .created_by = user.id,
                         .created_at = now};
    accounts.insert_charge(line);
    audit_write(
        connection, user, "charge_reverse", account.id,
        {{"charge_id", charge_id}, {"reversal_id", line.id}, {"total_paise", line.total_paise}});
    tx.commit();
    return line.id;
}

MoneyRecord AccountService::add_advance(const AuthUser& user, const std::string& admission_id,
                                        const db::Json& body) {
    // The body is checked while the record is built, before the transaction opens. The receipt
    // number stays empty until the account is known to take the advance.
    MoneyRecord advance{.id = ids::new_id(),
                        .mode = mode_field(body, "payment_mode"),
                        .amount_paise = positive_amount(body, "amount"),
                        .reference = optional_field(body, "reference", 100),
                        .created_at = clock::now_iso()};
    auto& connection = m_database.connection();
    db::Transaction tx(connection);
    const AccountRecord account = current(connection, user, admission_id);
    if (!takes_advances(account.status)) {
        throw Conflict("The account is " + account.status + " and takes no advances");
    }
    AccountRepository accounts(connection);
    // The number is drawn only after the status check and in the transaction that stores the
    // advance, so a refused request does not reach the counter. The facility's own date is passed
    // because it decides the financial year in the number.
    advance.number = accounts.next_document_number(
        user.facility_id, facility_today(connection, user.facility_id), "RCP");
    accounts.insert_advance(account.id, advance, user.id);
    audit_write(connection, user, "advance", account.id,
                {{"advance_id", advance.id},
                 {"receipt_number", advance.number},
                 {"amount_paise", advance.amount_paise},
                 {"payment_mode", advance.mode}});
    tx.commit();
    return advance;
}

void AccountService::cancel_advance(const AuthUser& user, const std::string& admission_id,
                                    const std::string& advance_id, const db::Json& body) {
    check_id(advance_id);
    const auto reason = optional_field(body, "reason", 500);
    if (!reason) throw BadRequest("A reason is required to cancel an advance");
    auto& connection = m_database.connection();
    db::Transaction tx(connection);
    const AccountRecord account = current(connection, user, admission_id);
    AccountRepository accounts(connection);
    const auto advance = accounts.advance(account.id, advance_id);
    if (!advance) throw NotFound("Advance not found");
    // Advances can be cancelled only while the account is DRAFT or OPEN. After finalisation the
    // status already rests on the advances, and removing one would leave a SETTLED account with
    // money due.
    if (!takes_advances(account.status)) {
        throw Conflict("Advances of a " + account.status + " account cannot be cancelled");
    }
    if (advance->is_cancelled) throw Conflict("This advance is already cancelled");
    accounts.cancel_advance(advance_id, *reason, user.id, clock::now_iso());
    audit_write(connection, user, "advance_cancel", account.id,
                {{"advance_id", advance_id},
                 {"receipt_number", advance->number},
                 {"amount_paise", advance->amount_paise},
                 {"reason", *reason}});
    tx.commit();
}

AccountRecord AccountService::confirm(const AuthUser& user, const std::string& admission_id) {
    auto& connection = m_database.connection();
    db::Transaction tx(connection);
    // Catches up the rent and makes sure the account exists before it is confirmed. The
    // dereference below relies on that, and the second read is what puts the changed state in the
    // reply.
    current(connection, user, admission_id);
    confirm_account(connection, user, admission_id);
    auto account =
        *AccountRepository(connection).record_of_admission(user.facility_id, admission_id);
    tx.commit();
    return account;
}

AccountRecord AccountService::cancel(const AuthUser& user, const std::string& admission_id,
                                     const db::Json& body) {
    const auto reason = optional_field(body, "reason", 500);
    if (!reason) throw BadRequest("A reason is required to cancel an account");
    auto& connection = m_database.connection();
    db::Transaction tx(connection);
    current(connection, user, admission_id);
    // The record is read again afterwards for the same reason as in confirm: the one loaded by
    // current() predates the cancellation.
    cancel_account(connection, user, admission_id, *reason);
    auto account =
        *AccountRepository(connection).record_of_admission(user.facility_id, admission_id);
    tx.commit();
    return account;
}

AccountRecord AccountService::finalize(const AuthUser& user, const std::string& admission_id,
                                       const db::Json& body) {
    // Two forms: the summary sends discount and cover; the discharge settlement sends the mode
    // the balance is collected in, and settles it at once.
    const bool settles = body.contains("payment_mode");
    const std::int64_t discount = paise_field(body, "discount_amount", 0, db::kMaxAmountRupees, 0);
    const std::int64_t tpa = paise_field(body, "tpa_amount", 0, db::kMaxAmountRupees, 0);
    const std::string mode = settles ? mode_field(body, "payment_mode") : "";
    const auto reference = optional_field(body, "reference_number", 100);
    auto& connection = m_database.connection();
    db::Transaction tx(connection);
    AccountRecord account = current(connection, user, admission_id);
    if (!can_finalize(account.status)) {
        throw Conflict("The account is " + account.status + " and cannot be finalised again");
    }
    // The two are limited together, not one by one: on charges of 100000 paise, a discount of
    // 60000 with cover of 50000 makes 110000 and is refused.
    if (discount + tpa > std::max<std::int64_t>(0, account.charges_paise)) {
        throw BadRequest("Discount and cover together cannot exceed the charges");
    }
    AccountRepository accounts(connection);
    const std::string now = clock::now_iso();
    Figures figures = figures_of(account);
    // The loaded record does not have the new discount and cover yet, so they are set on the copy
    // before any balance is taken from it.
    figures.discount = discount;
    figures.tpa = tpa;
    std::optional<MoneyRecord> collected;
    // With charges 1000000, advances 300000, discount 50000 and cover 200000, the bill is 750000,
    // the money held 300000 and the due 450000. With a payment mode that 450000 is collected and
    // the account becomes SETTLED; without one it becomes FINAL. When advances already cover the
    // bill, no receipt is made and the status is SETTLED in both forms.
    if (settles && due_balance(figures) > 0) {
        collected =
            MoneyRecord{.id = ids::new_id(),
                        .number = accounts.next_document_number(
                            user.facility_id, facility_today(connection, user.facility_id), "RCP"),
                        .mode = mode,
                        .amount_paise = due_balance(figures),
                        .reference = reference,
                        .created_at = now};
        accounts.insert_due_payment(account.id, *collected, user.id);
        // The payment must be counted before the status is worked out, or the account would come
        // out as PARTIAL_PAID with nothing left to pay.
        figures.paid += collected->amount_paise;
    }
    const std::string status = status_after_payment(figures, collected.has_value());
    accounts.finalize(account.id, discount, tpa, status, user.id, now);
    audit_write(connection, user, "finalize", account.id,
                {{"discount_paise", discount},
                 {"tpa_paise", tpa},
                 {"net_payable_paise", net_payable(figures)},
                 {"collected_paise", collected ? collected->amount_paise : 0},
                 {"status", status}});
    account = *accounts.record_of_admission(user.facility_id, admission_id);
    tx.commit();
    return account;
}

MoneyRecord AccountService::due_payment(const AuthUser& user, const std::string& admission_id,
                                        const db::Json& body) {
    MoneyRecord payment{.id = ids::new_id(),
                        .mode = mode_field(body, "payment_mode"),
                        .amount_paise = positive_amount(body, "amount"),
                        .reference = optional_field(body, "reference_number", 100),
                        .created_at = clock::now_iso()};
    auto& connection = m_database.connection();
    db::Transaction tx(connection);
    const AccountRecord account = current(connection, user, admission_id);
    if (!takes_due_payments(account.status)) {
        throw Conflict("The account is " + account.status + " and takes no due payments");
    }
    Figures figures = figures_of(account);
    // Paying exactly the balance is allowed, anything above it is not. On a due of 450000, a
    // payment of 150000 leaves PARTIAL_PAID and a second one of 300000 settles the account.
    if (payment.amount_paise > due_balance(figures)) {
        throw BadRequest("The payment is above the due balance of Rs " +
                         db::rupees_text(due_balance(figures)));
    }
    AccountRepository accounts(connection);
    payment.number = accounts.next_document_number(
        user.facility_id, facility_today(connection, user.facility_id), "RCP");
    accounts.insert_due_payment(account.id, payment, user.id);
    figures.paid += payment.amount_paise;
    // The flag is true because the payment just stored counts, even if it is the first.
    const std::string status = status_after_payment(figures, true);
    accounts.set_status(account.id, status, payment.created_at);
    audit_write(connection, user, "due_payment", account.id,
                {{"receipt_number", payment.number},
                 {"amount_paise", payment.amount_paise},
                 {"payment_mode", payment.mode},
                 {"status", status}});
    tx.commit();
    return payment;
}

MoneyRecord AccountService::refund(const AuthUser& user, const std::string& admission_id,
                                   const db::Json& body) {
    MoneyRecord refund{.id = ids::new_id(),
                       .mode = mode_field(body, "refund_mode"),
                       .amount_paise = positive_amount(body, "refund_amount"),
                       .reason = optional_field(body, "reason", 500),
                       .created_at = clock::now_iso()};
    // The reason is checked after the record is built but before the transaction, so nothing has
    // been written when it is missing.
    if (!refund.reason) throw BadRequest("A refund needs a reason");
    auto& connection = m_database.connection();
    db::Transaction tx(connection);
    const AccountRecord account = current(connection, user, admission_id);
    if (!can_refund(account.status)) {
        throw Conflict("A " + account.status + " account cannot be refunded");
    }
    Figures figures = figures_of(account);
    // With charges 500000, discount 50000 and advances 700000, the bill takes 450000 and up to
    // 250000 can go back. Refunds already made lower the money held, so repeated refunds cannot
    // pass that limit together.
    if (refund.amount_paise > refundable(figures)) {
        throw BadRequest(
            refundable(figures) == 0
                ? std::string("Nothing is refundable: the bill consumed every rupee received")
                : "The refund is above what was received beyond the bill (Rs " +
                      db::rupees_text(refundable(figures)) + ")");
    }
    AccountRepository accounts(connection);
    refund.number = accounts.next_document_number(
        user.facility_id, facility_today(connection, user.facility_id), "RFD");
    accounts.insert_refund(account.id, refund, user.id);
    // The balances follow from the figures; the status is recomputed with them.
    figures.refunded += refund.amount_paise;
    // A refund takes at most the surplus, so the money held never drops below the bill, the due
    // stays 0 and the result here is SETTLED.
    const std::string status = status_after_payment(figures, figures.paid > 0);
    accounts.set_status(account.id, status, refund.created_at);
    audit_write(connection, user, "refund", account.id,
                {{"refund_number", refund.number},
                 {"amount_paise", refund.amount_paise},
                 {"refund_mode", refund.mode},
                 {"reason", *refund.reason},
                 {"status", status}});
    tx.commit();
    return refund;
}

}  // namespace velkor::ipd_billing
