#pragma once

#include <optional>
#include <string>
#include <vector>

#include "db/database.hpp"
#include "referrals/referral_records.hpp"
#include "shared/auth_user.hpp"

namespace velkor::referrals {

// Referral doctors, their commission rates and vouchers, and the doctor-wise summary, all of the
// acting user's facility. Money is integer paise inside, rupees in answers.
class ReferralService final {
  public:
    explicit ReferralService(db::Connection& connection) : m_db(connection) {}

    std::vector<ReferralDoctor> doctors(const std::string& facility_id, std::optional<bool> active);
    ReferralDoctor create_doctor(const AuthUser& user, const db::Json& body);
    // Only the editable fields: a status sent along is ignored, so an edit never undoes a
    // toggle made meanwhile.
    ReferralDoctor update_doctor(const AuthUser& user, const std::string& id, const db::Json& body);
    ReferralDoctor set_doctor_active(const AuthUser& user, const std::string& id,
                                     const db::Json& body);

    std::vector<ReferralRate> rates(const std::string& facility_id, const std::string& doctor_id);
    ReferralRate add_rate(const AuthUser& user, const std::string& doctor_id, const db::Json& body);
    // Rates stay as history: a deleted rate is only marked.
    void delete_rate(const AuthUser& user, const std::string& doctor_id,
                     const std::string& rate_id);

    std::vector<ReferralVoucher> vouchers(const std::string& facility_id,
                                          const std::optional<std::string>& doctor_id,
                                          const std::optional<std::string>& status);
    ReferralVoucher create_voucher(const AuthUser& user, const db::Json& body);
    // PENDING to PAID once; a paid voucher answers 409.
    ReferralVoucher mark_paid(const AuthUser& user, const std::string& id);

    // Per doctor: referred OPD visits and in-patient admissions with their visit or admission
    // date (the facility's calendar date) from `from` to `to`, both included.
    std::vector<DoctorSummary> doctor_summary(const std::string& facility_id,
                                              const std::string& from, const std::string& to);

  private:
    ReferralDoctor doctor(const std::string& facility_id, const std::string& id);
    ReferralVoucher voucher(const std::string& facility_id, const std::string& id);
    db::Connection& m_db;
};

}  // namespace velkor::referrals
