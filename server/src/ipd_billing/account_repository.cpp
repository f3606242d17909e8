/*
 * Reads and writes the in-patient account tables: accounts, charges, advances, due payments,
 * refunds and the charge catalogue. Each method runs its SQL on the connection it was given and
 * opens no transaction, so steps that belong together need one from the caller. Reads by admission
 * are limited to a facility, while methods that take an account id do not check the facility again
 * and expect an id obtained through such a read. Rules on status and amounts are left to the
 * callers; these methods store what they are handed.
 */
#include "ipd_billing/account_repository.hpp"

#include <cstdio>

#include "db/counters.hpp"
#include "db/row.hpp"
#include "shared/facility_day.hpp"

namespace velkor::ipd_billing {

// Fetches just the three columns the ledger needs for its decisions, without the joins of
// record_of_admission.
std::optional<AccountState> AccountRepository::of_admission(const std::string& facility_id,
                                                            const std::string& admission_id) {
    const auto row = m_db.query_one(
        "SELECT id, status, daily_rent_paise FROM ipd_accounts"
        " WHERE facility_id = ? AND admission_id = ?",
        {facility_id, admission_id});
    if (!row) return std::nullopt;
    return AccountState{row->at("id").get<std::string>(), row->at("status").get<std::string>(),
                        row->at("daily_rent_paise").get<std::int64_t>()};
}

std::string AccountRepository::next_number(const std::string& facility_id,
                                           const std::string& today) {
    // The counter's name holds the facility and the financial year, so each facility has a
    // separate series for each year.
    const std::string year = financial_year(today);
    const auto number = db::next_counter(m_db, "ipd_account:" + facility_id + ":" + year);
    char text[48];
    // Pads to six digits, so 42 prints as 000042 and numbers sort as text up to 999999. A larger
    // number prints in full with more digits.
    std::snprintf(text, sizeof text, "IPB/%s/%06lld", year.c_str(), static_cast<long long>(number));
    return text;
}

// Both timestamps start out equal. Columns not named here, such as the discount and the TPA
// amount, take the table's defaults until finalize sets them.
void AccountRepository::insert_account(const std::string& id, const std::string& facility_id,
                                       const std::string& admission_id,
                                       const std::string& patient_id, const std::string& number,
                                       std::int64_t daily_rent_paise, const std::string& now,
                                       const std::string& status) {
    m_db.run(
        "INSERT INTO ipd_accounts (id, facility_id, admission_id, patient_id, invoice_number,"
        " status, daily_rent_paise, created_at, updated_at)"
        " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {id, facility_id, admission_id, patient_id, number, status, daily_rent_paise, now, now});
}

// Charge lines carry their own price, so this update does not reprice rent that has already been
// posted.
void AccountRepository::set_rent(const std::string& account_id, std::int64_t daily_rent_paise,
                                 const std::string& now) {
    m_db.run("UPDATE ipd_accounts SET daily_rent_paise = ?, updated_at = ? WHERE id = ?",
             {daily_rent_paise, now, account_id});
}

// Unlike insert_rent_if_absent, this has no OR IGNORE, so a line that breaks a constraint is not
// quietly skipped. Empty optional fields are stored as NULL, and a NULL rent_date is what makes
// select_charges fall back to charge_date.
void AccountRepository::insert_charge(const NewCharge& charge) {
    m_db.run(
        "INSERT INTO ipd_charges (id, account_id, charge_date, charge_type, description, quantity,"
        " unit_price_paise, total_paise, source, item_id, rent_date, reverses_id, created_by,"
        " created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {charge.id, charge.account_id, charge.charge_date, charge.charge_type, charge.description,
         charge.quantity, charge.unit_price_paise, charge.total_paise, charge.source,
         db::text_or_null(charge.item_id), db::text_or_null(charge.rent_date),
         db::text_or_null(charge.reverses_id), db::text_or_null(charge.created_by),
         charge.created_at});
}

}  // namespace velkor::ipd_billing

namespace velkor::ipd_billing {

namespace {

// The left joins keep an account in the result even when its admission, ward or patient row is
// missing; the joined fields are then empty. Callers append their own WHERE, using the alias a for
// the account.
std::string select_accounts() {
    return "SELECT " + db::columns<AccountRecord>() +
           " FROM ipd_accounts a"
           " LEFT JOIN admissions ad ON ad.id = a.admission_id"
           " LEFT JOIN wards w ON w.id = ad.ward_id"
           " LEFT JOIN patients p ON p.id = a.patient_id";
}

// Each line with the facility day it belongs to: its rent day, else the facility's date of it.
std::string select_charges() {
    // The offset becomes an SQLite date modifier: 330 gives '330 minutes', which moves a charge
    // made at 20:00 UTC on 9 May to 10 May. The inner query is needed so that callers can filter
    // on business_date through the alias c like any stored column.
    return "SELECT " + db::columns<ChargeRecord>() +
           " FROM (SELECT *, COALESCE(rent_date, date(charge_date,"
           "  (SELECT f.utc_offset_minutes || ' minutes' FROM ipd_accounts a"
           "   JOIN facilities f ON f.id = a.facility_id WHERE a.id = account_id)))"
           " AS business_date FROM ipd_charges) c";
}

// Lets three differently shaped tables share one record type. The SQL must name its columns id,
// number, mode, amount_paise, reference, reason, is_cancelled and created_at, and take the account
// id as its one parameter; a table that lacks one of them selects a constant in its place.
std::vector<MoneyRecord> money_rows(db::Connection& db, const std::string& sql,
                                    const std::string& account_id) {
    std::vector<MoneyRecord> out;
    for (const auto& row : db.query(sql, {account_id})) {
        out.push_back(MoneyRecord{.id = row.at("id"),
                                  .number = row.at("number"),
                                  .mode = row.at("mode"),
                                  .amount_paise = db::int_column(row, "amount_paise"),
                                  .reference = db::text_column(row, "reference"),
                                  .reason = db::text_column(row, "reason"),
                                  .is_cancelled = db::int_column(row, "is_cancelled") != 0,
                                  .created_at = row.at("created_at")});
    }
    return out;
}

}  // namespace

// The table's constraints decide whether the day is already charged, so no separate lookup is
// needed and two callers cannot both add it. An ignored row counts as no change and gives false,
// which is how accrue_rent counts only new days. The source is fixed in the SQL, and the item,
// reversal and creator fields of the charge are not written.
bool AccountRepository::insert_rent_if_absent(const NewCharge& charge) {
    return m_db.run(
               "INSERT OR IGNORE INTO ipd_charges (id, account_id, charge_date, charge_type,"
               " description, quantity, unit_price_paise, total_paise, source, rent_date,"
               " created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 'BED_RENT', ?, ?)",
               {charge.id, charge.account_id, charge.charge_date, charge.charge_type,
                charge.description, charge.quantity, charge.unit_price_paise, charge.total_paise,
                db::text_or_null(charge.rent_date), charge.created_at}) > 0;
}

std::optional<AccountRecord> AccountRepository::record_of_admission(
    const std::string& facility_id, const std::string& admission_id) {
    return db::select_one<AccountRecord>(
        m_db, select_accounts() + " WHERE a.facility_id = ? AND a.admission_id = ?",
        {facility_id, admission_id});
}

// Accounts opened at the same instant fall back to the invoice number, which keeps their order
// stable between calls.
std::vector<AccountRecord> AccountRepository::list(const std::string& facility_id) {
    return db::select<AccountRecord>(
        m_db,
        select_accounts() +
            " WHERE a.facility_id = ? ORDER BY a.created_at DESC, a.invoice_number DESC",
        {facility_id});
}

// The two statuses repeat in SQL the rule that takes_charges applies in the ledger, so a change to
// one needs the same change in the other.
std::vector<std::string> AccountRepository::running_admissions(const std::string& facility_id) {
    std::vector<std::string> out;
    for (const auto& row : m_db.query("SELECT admission_id FROM ipd_accounts"
                                      " WHERE facility_id = ? AND status IN ('DRAFT','OPEN')",
                                      {facility_id})) {
        out.push_back(row.at("admission_id"));
    }
    return out;
}

// Both instants are shifted to facility time before the date is cut off: with an offset of 330, a
// discharge at 19:00 UTC on 12 May is 00:30 on the 13th, so the last day is the 13th. A patient
// not yet discharged has no last day, and accrue_rent then charges up to today.
std::optional<Stay> AccountRepository::stay(const std::string& admission_id,
                                            int utc_offset_minutes) {
    const std::string modifier = local_time_modifier(utc_offset_minutes);
    const auto row = m_db.query_one(
        "SELECT date(admitted_at, ?) AS first_day,"
        " CASE WHEN discharged_at IS NULL THEN NULL ELSE date(discharged_at, ?) END AS last_day"
        " FROM admissions WHERE id = ?",
        {modifier, modifier, admission_id});
    // SQLite's date() gives NULL for a missing or unreadable admission time, so such a record is
    // treated like an absent admission and gets no rent.
    if (!row || !row->at("first_day").is_string()) return std::nullopt;
    return Stay{row->at("first_day"), db::text_column(*row, "last_day")};
}

// The day is matched against the facility's date of each line, not the date part of the stored UTC
// instant. With no day given, the lines of the whole stay come back.
std::vector<ChargeRecord> AccountRepository::charges(const std::string& account_id,
                                                     const std::optional<std::string>& day) {
    if (day) {
        return db::select<ChargeRecord>(m_db,
                                        select_charges() +
                                            " WHERE c.account_id = ? AND c.business_date = ?"
                                            " ORDER BY c.charge_date, c.created_at, c.rowid",
                                        {account_id, *day});
    }
    return db::select<ChargeRecord>(
        m_db,
        select_charges() + " WHERE c.account_id = ? ORDER BY c.charge_date, c.created_at, c.rowid",
        {account_id});
}

// Asking for both ids means a charge that belongs to another account is reported as not found.
std::optional<ChargeRecord> AccountRepository::charge(const std::string& account_id,
                                                      const std::string& charge_id) {
    return db::select_one<ChargeRecord>(
        m_db, select_charges() + " WHERE c.account_id = ? AND c.id = ?", {account_id, charge_id});
}

// Removes the row outright and goes by the charge id alone, so the caller first confirms which
// account it belongs to, for instance through charge(). A deleted rent line frees its day: while
// the account still takes charges, the next accrue_rent adds that day again.
void AccountRepository::delete_charge(const std::string& charge_id) {
    m_db.run("DELETE FROM ipd_charges WHERE id = ?", {charge_id});
}

// Cancelled advances are included with their reason, so code that adds up the amounts has to look
// at is_cancelled.
std::vector<MoneyRecord> AccountRepository::advances(const std::string& account_id) {
    return money_rows(m_db,
                      "SELECT id, receipt_number AS number, payment_mode AS mode, amount_paise,"
                      " reference, cancel_reason AS reason, is_cancelled, created_at"
                      " FROM ipd_advances WHERE account_id = ? ORDER BY created_at, rowid",
                      account_id);
}

// This query reads no cancellation data, so the constants make each payment count as standing.
std::vector<MoneyRecord> AccountRepository::due_payments(const std::string& account_id) {
    return money_rows(m_db,
                      "SELECT id, receipt_number AS number, payment_mode AS mode, amount_paise,"
                      " reference_number AS reference, NULL AS reason, 0 AS is_cancelled,"
                      " created_at FROM ipd_due_payments WHERE account_id = ?"
                      " ORDER BY created_at, rowid",
                      account_id);
}

// The refund columns have names of their own and are renamed to what money_rows expects; the
// reference is a constant NULL.
std::vector<MoneyRecord> AccountRepository::refunds(const std::string& account_id) {
    return money_rows(m_db,
                      "SELECT id, refund_number AS number, refund_mode AS mode,"
                      " refund_amount_paise AS amount_paise, NULL AS reference, reason,"
                      " 0 AS is_cancelled, created_at FROM ipd_refunds WHERE account_id = ?"
                      " ORDER BY created_at, rowid",
                      account_id);
}

// Searches the account's own list, so an advance of another account is not found and the row is
// mapped exactly as in advances(). A cancelled advance is returned too, so the caller checks the
// flag.
std::optional<MoneyRecord> AccountRepository::advance(const std::string& account_id,
                                                      const std::string& advance_id) {
    for (auto& advance : advances(account_id)) {
        if (advance.id == advance_id) return advance;
    }
    return std::nullopt;
}

// Only the fields of a new receipt are written; the record's reason and is_cancelled are ignored,
// and those columns start at the table's defaults.
void AccountRepository::insert_advance(const std::string& account_id, const MoneyRecord& advance,
                                       const std::string& user_id) {
    m_db.run(
        "INSERT INTO ipd_advances (id, account_id, receipt_number, payment_mode, amount_paise,"
        " reference, created_by, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
        {advance.id, account_id, advance.number, advance.mode, advance.amount_paise,
         db::text_or_null(advance.reference), user_id, advance.created_at});
}

// Keeps the row and its receipt number, and marks it instead of deleting it. The update has no
// condition on the current state, so the caller checks beforehand that the advance still stands.
void AccountRepository::cancel_advance(const std::string& advance_id, const std::string& reason,
                                       const std::string& user_id, const std::string& now) {
    m_db.run(
        "UPDATE ipd_advances SET is_cancelled = 1, cancel_reason = ?, cancelled_by = ?,"
        " cancelled_at = ? WHERE id = ?",
        {reason, user_id, now, advance_id});
}

// The record's reference goes into reference_number here, whereas advances store theirs in
// reference.
void AccountRepository::insert_due_payment(const std::string& account_id,
                                           const MoneyRecord& payment, const std::string& user_id) {
    m_db.run(
        "INSERT INTO ipd_due_payments (id, account_id, receipt_number, payment_mode, amount_paise,"
        " reference_number, created_by, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
        {payment.id, account_id, payment.number, payment.mode, payment.amount_paise,
         db::text_or_null(payment.reference), user_id, payment.created_at});
}

// A refund without a reason is stored with empty text, not NULL, so it reads back as a reason that
// is present but blank.
void AccountRepository::insert_refund(const std::string& account_id, const MoneyRecord& refund,
                                      const std::string& user_id) {
    m_db.run(
        "INSERT INTO ipd_refunds (id, account_id, refund_number, refund_mode, refund_amount_paise,"
        " reason, created_by, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
        {refund.id, account_id, refund.number, refund.mode, refund.amount_paise,
         refund.reason.value_or(""), user_id, refund.created_at});
}

// Discount, TPA amount, status and the finalizing user change in a single statement, so no reader
// can see the new status beside the old amounts. The same instant serves as finalized_at and
// updated_at.
void AccountRepository::finalize(const std::string& account_id, std::int64_t discount_paise,
                                 std::int64_t tpa_paise, const std::string& status,
                                 const std::string& user_id, const std::string& now) {
    m_db.run(
        "UPDATE ipd_accounts SET discount_paise = ?, tpa_paise = ?, status = ?, finalized_at = ?,"
        " finalized_by = ?, updated_at = ? WHERE id = ?",
        {discount_paise, tpa_paise, status, now, user_id, now, account_id});
}

// Accepts any status and does not look at the current one; which change is allowed is decided
// before the call, as confirm_account and cancel_account do.
void AccountRepository::set_status(const std::string& account_id, const std::string& status,
                                   const std::string& now) {
    m_db.run("UPDATE ipd_accounts SET status = ?, updated_at = ? WHERE id = ?",
             {status, now, account_id});
}

// The prefix is part of the counter's name, so each kind of document has its own series per
// facility and financial year. The first call inserts 1 and later calls add 1 to it. Raising the
// counter and reading it back are two statements, so they must share a transaction, or another
// writer could step in between and both would read the same number.
std::string AccountRepository::next_document_number(const std::string& facility_id,
                                                    const std::string& today,
                                                    const std::string& prefix) {
    const std::string year = financial_year(today);
    const std::string counter = "ipd_" + prefix + ":" + facility_id + ":" + year;
    m_db.run(
        "INSERT INTO counters (name, value) VALUES (?, 1)"
        " ON CONFLICT (name) DO UPDATE SET value = value + 1",
        {counter});
    // The statement above guarantees that the row exists, which is why the result is used without
    // a check.
    const auto number = m_db.query_one("SELECT value FROM counters WHERE name = ?", {counter})
                            ->at("value")
                            .get<std::int64_t>();
    // The buffer holds 47 characters and snprintf cuts off anything beyond, so the prefix must
    // stay short or the digits at the end would be lost.
    char text[48];
    std::snprintf(text, sizeof text, "%s/%s/%06lld", prefix.c_str(), year.c_str(),
                  static_cast<long long>(number));
    return text;
}

// An admission of another facility counts as not existing, which lets a caller tell a wrong id
// from an admission that has no account yet.
bool AccountRepository::admission_exists(const std::string& facility_id,
                                         const std::string& admission_id) {
    return m_db
        .query_one("SELECT 1 AS found FROM admissions WHERE facility_id = ? AND id = ?",
                   {facility_id, admission_id})
        .has_value();
}

// local_time is an SQLite modifier such as '330 minutes', and day is a facility date in YYYY-MM-DD
// form. Accounts in any status are returned, cancelled ones included.
std::vector<std::string> AccountRepository::opened_on(const std::string& facility_id,
                                                      const std::string& local_time,
                                                      const std::string& day) {
    std::vector<std::string> ids;
    for (const auto& row :
         m_db.query("SELECT id FROM ipd_accounts WHERE facility_id = ? AND date(created_at, ?) = ?",
                    {facility_id, local_time, day})) {
        ids.push_back(row.at("id"));
    }
    return ids;
}

// Retired items stay in the table but are not offered. Lines already posted are unaffected, since
// they hold their own description and price.
std::vector<CatalogItem> AccountRepository::catalog(const std::string& facility_id) {
    return db::select<CatalogItem>(m_db,
                                   "SELECT " + db::columns<CatalogItem>() +
                                       " FROM ipd_charge_catalog WHERE facility_id = ?"
                                       " AND is_active = 1 ORDER BY item_name",
                                   {facility_id});
}

// A retired item is treated as missing, so an id kept from an earlier listing cannot be used to
// price a new charge.
std::optional<CatalogItem> AccountRepository::catalog_item(const std::string& facility_id,
                                                           const std::string& id) {
    return db::select_one<CatalogItem>(m_db,
                                       "SELECT " + db::columns<CatalogItem>() +
                                           " FROM ipd_charge_catalog WHERE facility_id = ?"
                                           " AND id = ? AND is_active = 1",
                                       {facility_id, id});
}

}  // namespace velkor::ipd_billing
