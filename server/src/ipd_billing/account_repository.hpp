#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "db/database.hpp"
#include "db/record.hpp"
#include "invoices/financial_year.hpp"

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

// An account with the sums of its ledger, in paise.
struct AccountRecord {
    std::string id;
    std::string invoice_number;
    std::string admission_id;
    std::string patient_id;
    std::string status;
    std::string created_at;
    std::string business_date;  // the facility day the account was opened
    std::int64_t daily_rent_paise = 0;
    std::int64_t charges_paise = 0;  // every line, reversals included
    std::int64_t advance_paise = 0;  // advances not cancelled
    std::int64_t discount_paise = 0;
    std::int64_t tpa_paise = 0;
    std::int64_t paid_paise = 0;  // due payments after finalisation
    std::int64_t refunded_paise = 0;
    // Admission and patient as the accounts list shows them (absent for a broken link).
    std::optional<std::string> admission_number, ward_name, first_name, last_name, mrn;

    // The sums come from the ledger; the business date is the facility's day of opening.
    static constexpr auto fields() {
        using A = AccountRecord;
        return std::tuple{
            db::field("a.id", "id", &A::id),
            db::field("a.invoice_number", "invoice_number", &A::invoice_number),
            db::field("a.admission_id", "admission_id", &A::admission_id),
            db::field("a.patient_id", "patient_id", &A::patient_id),
            db::field("a.status", "status", &A::status),
            db::field("a.created_at", "created_at", &A::created_at),
            db::field("COALESCE(date(a.created_at, (SELECT f.utc_offset_minutes || ' minutes'"
                      " FROM facilities f WHERE f.id = a.facility_id)), '')",
                      "business_date", &A::business_date),
            db::money_text("a.daily_rent_paise", "daily_rent", &A::daily_rent_paise),
            db::money_text("(SELECT COALESCE(SUM(total_paise), 0) FROM ipd_charges"
                           " WHERE account_id = a.id)",
                           "total_charges", &A::charges_paise),
            db::money_text("(SELECT COALESCE(SUM(amount_paise), 0) FROM ipd_advances"
                           " WHERE account_id = a.id AND is_cancelled = 0)",
                           "total_advance", &A::advance_paise),
            db::money_text("a.discount_paise", "total_discounts", &A::discount_paise),
            db::money_text("a.tpa_paise", "tpa_amount", &A::tpa_paise),
            db::money_text("(SELECT COALESCE(SUM(amount_paise), 0) FROM ipd_due_payments"
                           " WHERE account_id = a.id)",
                           "amount_paid", &A::paid_paise),
            db::money_text("(SELECT COALESCE(SUM(refund_amount_paise), 0) FROM ipd_refunds"
                           " WHERE account_id = a.id)",
                           "total_refunded", &A::refunded_paise),
            db::field("ad.admission_number", "", &A::admission_number),
            db::field("w.name", "", &A::ward_name),
            db::field("p.first_name", "", &A::first_name),
            db::field("p.last_name", "", &A::last_name),
            db::field("p.mrn", "", &A::mrn)};
    }
    // Besides the fields: `net_payable` and `due_balance` from the sums, and `admission` (the
    // number, ward and patient; null for a broken link).
    static void derived_json(nlohmann::json& out, const AccountRecord& a);
};

struct ChargeRecord {
    std::string id;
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
    bool reversed = false;  // a REVERSAL line points at it
    // The facility day the line belongs to: its rent day, else the facility's date of the charge.
    std::string business_date;

    static constexpr auto fields() {
        using C = ChargeRecord;
        return std::tuple{
            db::field("c.id", "id", &C::id),
            db::field("c.charge_date", "", &C::charge_date),
            db::field("c.charge_type", "charge_type", &C::charge_type),
            db::field("c.description", "description", &C::description),
            db::field("c.quantity", "quantity", &C::quantity),
            db::money_text("c.unit_price_paise", "unit_price", &C::unit_price_paise),
            db::money_text("c.total_paise", "total_price", &C::total_paise),
            db::field("c.source", "source", &C::source),
            db::field("c.item_id", "item_id", &C::item_id),
            db::field("c.rent_date", "rent_date", &C::rent_date),
            db::field("c.reverses_id", "reverses_id", &C::reverses_id),
            db::field("EXISTS (SELECT 1 FROM ipd_charges r WHERE r.reverses_id = c.id)",
                      "is_reversed", &C::reversed),
            db::field("COALESCE(c.business_date, '')", "business_date", &C::business_date)};
    }
    // A rent line belongs to a facility day, not an instant: its `charge_date` is that day.
    static void derived_json(nlohmann::json& out, const ChargeRecord& c);
};

// An advance, a due payment or a refund voucher.
struct MoneyRecord {
    std::string id;
    std::string number;  // receipt or refund number
    std::string mode;
    std::int64_t amount_paise = 0;
    std::optional<std::string> reference;
    std::optional<std::string> reason;
    bool is_cancelled = false;
    std::string created_at;
};

// An active item of the facility's in-patient charge catalogue, as the charge desk offers it.
struct CatalogItem {
    std::string id;
    std::string item_code;
    std::string item_name;
    std::string charge_type;
    std::int64_t default_price_paise = 0;

    static constexpr auto fields() {
        using I = CatalogItem;
        return std::tuple{
            db::field("id", "id", &I::id), db::field("item_code", "item_code", &I::item_code),
            db::field("item_name", "item_name", &I::item_name),
            db::field("charge_type", "charge_type", &I::charge_type),
            db::money_text("default_price_paise", "default_price", &I::default_price_paise)};
    }
};

// Where and since when the admission's patient has been in a bed: the span rent accrues over.
struct Stay {
    std::string first_day;                // facility day of admission
    std::optional<std::string> last_day;  // facility day of discharge, while discharged
};

// SQL of in-patient accounts and their charges.
class AccountRepository final {
  public:
    explicit AccountRepository(db::Connection& connection) : m_db(connection) {}

    bool admission_exists(const std::string& facility_id, const std::string& admission_id);
    // Ids of the facility's accounts opened on a facility day (`local_time` its modifier).
    std::vector<std::string> opened_on(const std::string& facility_id,
                                       const std::string& local_time, const std::string& day);
    // The active catalogue items by name, and one of them.
    std::vector<CatalogItem> catalog(const std::string& facility_id);
    std::optional<CatalogItem> catalog_item(const std::string& facility_id, const std::string& id);

    // The account of an admission of the facility, if any.
    std::optional<AccountState> of_admission(const std::string& facility_id,
                                             const std::string& admission_id);
    // The next account number of the facility's financial year, e.g. "IPB/2026-27/000001".
    std::string next_number(const std::string& facility_id, const std::string& today);
    void insert_account(const std::string& id, const std::string& facility_id,
                        const std::string& admission_id, const std::string& patient_id,
                        const std::string& number, std::int64_t daily_rent_paise,
                        const std::string& now, const std::string& status = "OPEN");
    void set_rent(const std::string& account_id, std::int64_t daily_rent_paise,
                  const std::string& now);
    void insert_charge(const NewCharge& charge);
    // A BED_RENT line unless the day has one already; true when one was added.
    bool insert_rent_if_absent(const NewCharge& charge);

    std::optional<AccountRecord> record_of_admission(const std::string& facility_id,
                                                     const std::string& admission_id);
    std::vector<AccountRecord> list(const std::string& facility_id);
    // Accounts that still take charges (rent accrues on them).
    std::vector<std::string> running_admissions(const std::string& facility_id);
    std::optional<Stay> stay(const std::string& admission_id, int utc_offset_minutes);

    // Lines in posting order; with `day`, only those of that facility day.
    std::vector<ChargeRecord> charges(const std::string& account_id,
                                      const std::optional<std::string>& day);
    std::optional<ChargeRecord> charge(const std::string& account_id, const std::string& charge_id);
    void delete_charge(const std::string& charge_id);

    std::vector<MoneyRecord> advances(const std::string& account_id);
    std::vector<MoneyRecord> due_payments(const std::string& account_id);
    std::vector<MoneyRecord> refunds(const std::string& account_id);
    std::optional<MoneyRecord> advance(const std::string& account_id,
                                       const std::string& advance_id);

    void insert_advance(const std::string& account_id, const MoneyRecord& advance,
                        const std::string& user_id);
    void cancel_advance(const std::string& advance_id, const std::string& reason,
                        const std::string& user_id, const std::string& now);
    void insert_due_payment(const std::string& account_id, const MoneyRecord& payment,
                            const std::string& user_id);
    void insert_refund(const std::string& account_id, const MoneyRecord& refund,
                       const std::string& user_id);
    void finalize(const std::string& account_id, std::int64_t discount_paise,
                  std::int64_t tpa_paise, const std::string& status, const std::string& user_id,
                  const std::string& now);
    void set_status(const std::string& account_id, const std::string& status,
                    const std::string& now);

    // A receipt or voucher number from the facility's counter of the financial year, e.g.
    // "RCP/2026-27/000001".
    std::string next_document_number(const std::string& facility_id, const std::string& today,
                                     const std::string& prefix);

  private:
    db::Connection& m_db;
};

using billing::financial_year;

}  // namespace velkor::ipd_billing
