#include "ipd_billing/account_repository.hpp"

#include <cstdio>

#include "db/counters.hpp"

namespace velkor::ipd_billing {

std::string financial_year(const std::string& date) {
    const int year = std::stoi(date.substr(0, 4));
    const int month = std::stoi(date.substr(5, 2));
    const int first = month >= 4 ? year : year - 1;
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d", first, (first + 1) % 100);
    return text;
}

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
    const std::string year = financial_year(today);
    const auto number = db::next_counter(m_db, "ipd_account:" + facility_id + ":" + year);
    char text[48];
    std::snprintf(text, sizeof text, "IPB/%s/%06lld", year.c_str(), static_cast<long long>(number));
    return text;
}

void AccountRepository::insert_account(const std::string& id, const std::string& facility_id,
                                       const std::string& admission_id,
                                       const std::string& patient_id, const std::string& number,
                                       std::int64_t daily_rent_paise, const std::string& now) {
    m_db.run(
        "INSERT INTO ipd_accounts (id, facility_id, admission_id, patient_id, invoice_number,"
        " status, daily_rent_paise, created_at, updated_at)"
        " VALUES (?, ?, ?, ?, ?, 'OPEN', ?, ?, ?)",
        {id, facility_id, admission_id, patient_id, number, daily_rent_paise, now, now});
}

void AccountRepository::set_rent(const std::string& account_id, std::int64_t daily_rent_paise,
                                 const std::string& now) {
    m_db.run("UPDATE ipd_accounts SET daily_rent_paise = ?, updated_at = ? WHERE id = ?",
             {daily_rent_paise, now, account_id});
}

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
