/*
 * Keeps an admission's running account in step with the stay: the account is opened, confirmed or
 * cancelled, its rent is changed, and charges and bed rent are added. The user-driven calls check
 * their input, load the account by facility and admission, check its status where that matters,
 * then write through AccountRepository and add an audit entry on the same connection. Rent is not
 * posted as days pass: accrue_rent catches up on demand, pricing uncharged days at the rent stored
 * when it runs. Nothing here commits, so a thrown error leaves it to the caller's transaction to
 * undo earlier writes.
 */
#include "ipd_billing/account_ledger.hpp"

#include <algorithm>
#include <chrono>

#include "audit/audit_log.hpp"
#include "facilities/facility_repository.hpp"
#include "ipd_billing/account_repository.hpp"
#include "ipd_billing/account_rules.hpp"
#include "shared/clock.hpp"
#include "shared/facility_day.hpp"
#include "shared/http_error.hpp"
#include "shared/ids.hpp"

namespace velkor::ipd_billing {

namespace {

// Ten crore rupees: far above any real line, far below where paise could overflow a sum.
constexpr std::int64_t kMaxLinePaise = 10'000'000'000;

// Turns a missing account into a 404, so callers can use the state without a check. The lookup
// includes the user's facility, so an admission that belongs to another facility gives the same
// answer as one that does not exist.
AccountState account_of(AccountRepository& accounts, const AuthUser& user,
                        const std::string& admission_id) {
    auto account = accounts.of_admission(user.facility_id, admission_id);
    if (!account) throw NotFound("No billing account for this admission");
    return *account;
}

// The instant a facility day begins, in UTC: the date a rent line carries.
std::string day_start_utc(const std::string& day, int utc_offset_minutes) {
    using namespace std::chrono;
    // Reads fixed positions, so the day must be in YYYY-MM-DD form.
    const year_month_day date{year{std::stoi(day.substr(0, 4))},
                              month{static_cast<unsigned>(std::stoi(day.substr(5, 2)))},
                              std::chrono::day{static_cast<unsigned>(std::stoi(day.substr(8, 2)))}};
    // Local midnight is ahead of UTC by the offset, hence the subtraction: with 330 minutes,
    // 2024-05-10 begins at 18:30 UTC on 2024-05-09.
    return clock::iso_utc(sys_days{date} - minutes{utc_offset_minutes});
}

}  // namespace

// Looks for an existing account before drawing a number, so a refused second call uses none up.
// The number's financial year follows the facility's own date, not the UTC one.
std::string open_account(db::Connection& connection, const AuthUser& user,
                         const std::string& admission_id, const std::string& patient_id,
                         std::int64_t daily_rent_paise, Opening opening) {
    if (daily_rent_paise < 0) throw BadRequest("The daily rent cannot be negative");
    AccountRepository accounts(connection);
    if (accounts.of_admission(user.facility_id, admission_id)) {
        throw Conflict("This admission already has a billing account");
    }
    const std::string id = ids::new_id();
    const std::string number =
        accounts.next_number(user.facility_id, facility_today(connection, user.facility_id));
    // A DRAFT account already takes charges and rent, so care given before the desk confirms is
    // billed on the same account.
    const std::string status = opening == Opening::Provisional ? "DRAFT" : "OPEN";
    accounts.insert_account(id, user.facility_id, admission_id, patient_id, number,
                            daily_rent_paise, clock::now_iso(), status);
    audit::record(connection, user,
                  {.action = "ipd_account.open",
                   .entity_type = "ipd_account",
                   .entity_id = id,
                   .details = {{"admission_id", admission_id},
                               {"invoice_number", number},
                               {"status", status},
                               {"daily_rent_paise", daily_rent_paise}}});
    return id;
}

// Only the status changes: charges and rent posted while the account was DRAFT stay on it as they
// are.
void confirm_account(db::Connection& connection, const AuthUser& user,
                     const std::string& admission_id) {
    AccountRepository accounts(connection);
    const AccountState account = account_of(accounts, user, admission_id);
    if (account.status != "DRAFT") {
        throw Conflict("The account is " + account.status + "; only a DRAFT account is confirmed");
    }
    accounts.set_status(account.id, "OPEN", clock::now_iso());
    audit::record(connection, user,
                  {.action = "ipd_account.confirm",
                   .entity_type = "ipd_account",
                   .entity_id = account.id,
                   .details = {{"admission_id", admission_id}}});
}

void cancel_account(db::Connection& connection, const AuthUser& user,
                    const std::string& admission_id, const std::string& reason) {
    AccountRepository accounts(connection);
    const AccountState account = account_of(accounts, user, admission_id);
    // This also refuses a second cancellation, because a CANCELLED account no longer takes
    // charges.
    if (!takes_charges(account.status)) {
        throw Conflict("The account is " + account.status + " and cannot be cancelled");
    }
    const auto record = accounts.record_of_admission(user.facility_id, admission_id);
    // Compares money received with money given back, and leaves charges out of it. With 5,000
    // rupees of advances and 2,000 refunded, 3,000 is still held and the cancellation is refused;
    // at exactly zero it goes ahead.
    if (record && record->advance_paise + record->paid_paise - record->refunded_paise > 0) {
        throw Conflict("The account holds advances: cancel them before the account");
    }
    accounts.set_status(account.id, "CANCELLED", clock::now_iso());
    audit::record(connection, user,
                  {.action = "ipd_account.cancel",
                   .entity_type = "ipd_account",
                   .entity_id = account.id,
                   .details = {{"admission_id", admission_id}, {"reason", reason}}});
}

// Stores the new rent without touching existing lines. Because accrue_rent prices uncharged days
// at the stored rent, it has to run before this call if days already begun are to keep the old
// rate. A rent of zero is accepted.
void change_rent(db::Connection& connection, const AuthUser& user, const std::string& admission_id,
                 std::int64_t daily_rent_paise) {
    if (daily_rent_paise < 0) throw BadRequest("The daily rent cannot be negative");
    AccountRepository accounts(connection);
    const AccountState account = account_of(accounts, user, admission_id);
    accounts.set_rent(account.id, daily_rent_paise, clock::now_iso());
    // The state was read before the update, so it still holds the old rent for the from_paise
    // detail.
    audit::record(
        connection, user,
        {.action = "ipd_account.rent",
         .entity_type = "ipd_account",
         .entity_id = account.id,
         .details = {{"from_paise", account.daily_rent_paise}, {"to_paise", daily_rent_paise}}});
}

std::string post_charge(db::Connection& connection, const AuthUser& user,
                        const std::string& admission_id, const Charge& charge) {
    if (charge.quantity < 1) throw BadRequest("Quantity must be at least 1");
    if (charge.unit_price_paise < 0) throw BadRequest("A price cannot be negative");
    // Dividing the ceiling by the price tests the product without computing it, so a huge quantity
    // cannot overflow. At 250,000 paise a unit the limit is 40,000 units: 40,000 passes and 40,001
    // is refused. The max with 1 avoids dividing by zero for a free item.
    if (charge.unit_price_paise > kMaxLinePaise ||
        charge.quantity > kMaxLinePaise / std::max<std::int64_t>(charge.unit_price_paise, 1)) {
        throw BadRequest("The amount is too large");
    }
    if (charge.description.empty()) throw BadRequest("A charge needs a description");
    AccountRepository accounts(connection);
    const AccountState account = account_of(accounts, user, admission_id);
    if (!takes_charges(account.status)) {
        throw Conflict("The account is " + account.status + " and takes no new charges");
    }
    // One reading of the clock serves both dates. With rent_date left empty, the repository later
    // derives the line's facility day from charge_date.
    const std::string now = clock::now_iso();
    NewCharge line{.id = ids::new_id(),
                   .account_id = account.id,
                   .charge_date = now,
                   .charge_type = charge.charge_type,
                   .description = charge.description,
                   .quantity = charge.quantity,
                   .unit_price_paise = charge.unit_price_paise,
                   .total_paise = charge.quantity * charge.unit_price_paise,
                   .source = charge.source,
                   .item_id = charge.item_id,
                   .rent_date = std::nullopt,
                   .reverses_id = std::nullopt,
                   .created_by = user.id,
                   .created_at = now};
    accounts.insert_charge(line);
    audit::record(connection, user,
                  {.action = "ipd_account.charge",
                   .entity_type = "ipd_account",
                   .entity_id = account.id,
                   .details = {{"charge_id", line.id},
                               {"source", line.source},
                               {"description", line.description},
                               {"total_paise", line.total_paise}}});
    return line.id;
}

// Walks the stay from its first day on each call and lets the insert skip days already charged, so
// a gap left earlier is filled as well. An account that is missing or closed to charges gives 0
// rather than an error.
int accrue_rent(db::Connection& connection, const std::string& facility_id,
                const std::string& admission_id) {
    AccountRepository accounts(connection);
    const auto account = accounts.of_admission(facility_id, admission_id);
    if (!account || !takes_charges(account->status)) return 0;
    const auto facility = facilities::FacilityRepository(connection).find(facility_id);
    const int offset = facility ? facility->utc_offset_minutes : 0;
    const auto stay = accounts.stay(admission_id, offset);
    if (!stay) return 0;
    const std::string today = facility_today(connection, facility_id);
    // ISO dates sort as text, so plain comparison finds the earlier of discharge day and today.
    const std::string last = stay->last_day && *stay->last_day < today ? *stay->last_day : today;
    const std::string now = clock::now_iso();
    int added = 0;
    // A stay of more than ten years is a broken record, not a reason to loop for ever.
    std::string day = stay->first_day;
    // Both ends are charged: admitted on 10 May, discharged on 12 May and accrued on 15 May gives
    // three lines, for the 10th, 11th and 12th. The guard counts days walked, including those
    // already charged.
    for (int guard = 0; day <= last && guard < 3660; ++guard, day = clock::add_days(day, 1)) {
        // The rent is copied into the line, so a later change of rent leaves it alone. A zero rent
        // still writes a line, which marks the day as charged. No user is set, since the system
        // adds it.
        const NewCharge line{.id = ids::new_id(),
                             .account_id = account->id,
                             .charge_date = day_start_utc(day, offset),
                             .charge_type = "BED",
                             .description = "Bed rent " + day,
                             .quantity = 1,
                             .unit_price_paise = account->daily_rent_paise,
                             .total_paise = account->daily_rent_paise,
                             .source = "BED_RENT",
                             .item_id = std::nullopt,
                             .rent_date = day,
                             .reverses_id = std::nullopt,
                             .created_by = std::nullopt,
                             .created_at = now};
        if (accounts.insert_rent_if_absent(line)) ++added;
    }
    // One entry covers the whole run, and a run that adds nothing leaves no entry, so repeated
    // calls do not fill the audit log.
    if (added > 0) {
        audit::record_system(
            connection, facility_id,
            {.action = "ipd_account.rent_accrued",
             .entity_type = "ipd_account",
             .entity_id = account->id,
             .details = {{"days", added}, {"daily_rent_paise", account->daily_rent_paise}}});
    }
    return added;
}

}  // namespace velkor::ipd_billing
