#pragma once

#include <optional>
#include <string>
#include <vector>

#include "db/database.hpp"
#include "shared/auth_user.hpp"

namespace velkor::referrals {

// Referral doctors, their commission rates and vouchers, and the doctor-wise summary, all of the
// acting user's facility. Money is integer paise inside, rupees in answers.
class ReferralService final {
  public:
    explicit ReferralService(db::Connection& connection) : m_db(connection) {}

    std::vector<db::Json> doctors(const std::string& facility_id, std::optional<bool> active);
    db::Json create_doctor(const AuthUser& user, const db::Json& body);
    // Only the editable fields: a status sent along is ignored, so an edit never undoes a
    // toggle made meanwhile.
    db::Json update_doctor(const AuthUser& user, const std::string& id, const db::Json& body);
    db::Json set_doctor_active(const AuthUser& user, const std::string& id, const db::Json& body);

    std::vector<db::Json> rates(const std::string& facility_id, const std::string& doctor_id);
    db::Json add_rate(const AuthUser& user, const std::string& doctor_id, const db::Json& body);
    // Rates stay as history: a deleted rate is only marked.
    void delete_rate(const AuthUser& user, const std::string& doctor_id,
                     const std::string& rate_id);

    std::vector<db::Json> vouchers(const std::string& facility_id,
                                   const std::optional<std::string>& doctor_id,
                                   const std::optional<std::string>& status);
    db::Json create_voucher(const AuthUser& user, const db::Json& body);
    // PENDING to PAID once; a paid voucher answers 409.
    db::Json mark_paid(const AuthUser& user, const std::string& id);

    // Per doctor: referred OPD visits and in-patient admissions with their visit or admission
    // date (the facility's calendar date) from `from` to `to`, both included.
    std::vector<db::Json> doctor_summary(const std::string& facility_id, const std::string& from,
                                         const std::string& to);

  private:
    db::Json doctor(const std::string& facility_id, const std::string& id);
    db::Json voucher(const std::string& facility_id, const std::string& id);
    db::Connection& m_db;
};

}  // namespace velkor::referrals
