#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "db/database.hpp"
#include "referrals/referral_records.hpp"

namespace velkor::referrals {

// SQL of referral doctors, rates and vouchers. Every query is limited to one facility.
class ReferralRepository final {
  public:
    explicit ReferralRepository(db::Connection& connection) : m_db(connection) {}

    std::optional<ReferralDoctor> doctor(const std::string& facility_id, const std::string& id);
    // By name; all, or only the active or inactive ones.
    std::vector<ReferralDoctor> doctors(const std::string& facility_id, std::optional<bool> active);
    void insert_doctor(const std::string& facility_id, const ReferralDoctor& doctor,
                       const std::string& now);
    // The editable fields only; activation is its own change.
    void update_doctor(const ReferralDoctor& doctor, const std::string& now);
    void set_doctor_active(const std::string& id, bool active, const std::string& now);

    // The doctor's rates not deleted, by category, newest first.
    std::vector<ReferralRate> rates(const std::string& doctor_id);
    void insert_rate(const std::string& doctor_id, const ReferralRate& rate,
                     const std::string& now);
    // Marks the rate deleted; false when there is no such live rate of the doctor.
    bool delete_rate(const std::string& doctor_id, const std::string& rate_id,
                     const std::string& now);

    std::optional<ReferralVoucher> voucher(const std::string& facility_id, const std::string& id);
    // Newest first.
    std::vector<ReferralVoucher> vouchers(const std::string& facility_id,
                                          const std::optional<std::string>& doctor_id,
                                          const std::optional<std::string>& status);
    // The facility's next voucher number, RCV-000001 onwards.
    std::string next_voucher_number(const std::string& facility_id);
    void insert_voucher(const std::string& facility_id, const ReferralVoucher& voucher,
                        const std::string& created_by);
    void mark_paid(const std::string& id, const std::string& now);

    // Per doctor of the facility: referred OPD visits from `from` to `to` (facility dates) and
    // their value at the consulting doctor's fee, most referrals first.
    std::vector<DoctorSummary> opd_summary(const std::string& facility_id, const std::string& from,
                                           const std::string& to);
    // Admissions credited to each doctor, admitted from `from` to `to` (facility dates).
    std::map<std::string, std::int64_t> admissions_by_doctor(const std::string& facility_id,
                                                             const std::string& from,
                                                             const std::string& to);

  private:
    db::Connection& m_db;
};

}  // namespace velkor::referrals
