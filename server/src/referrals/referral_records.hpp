#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace velkor::referrals {

// An outside doctor who refers patients.
struct ReferralDoctor {
    std::string id;
    std::string name;
    std::optional<std::string> qualification, specialty, clinic_name, address, phone, email;
    bool is_active = true;
};

// A commission rate of one charge category, kept as hundredths of a percent.
struct ReferralRate {
    std::string id;
    std::string charge_category;  // IPD, OPD or LAB
    std::int64_t commission_bp = 0;
    std::string effective_from;
};

struct ReferralVoucher {
    std::string id;
    std::string voucher_number;
    std::string referral_doctor_id;
    std::string doctor_name;
    std::string period_from;
    std::string period_to;
    std::int64_t gross_referral_value_paise = 0;
    std::int64_t commission_amount_paise = 0;
    std::string payment_mode;
    std::string status;  // PENDING or PAID
    std::optional<std::string> paid_at;
    std::string created_at;
};

// One doctor's line of the referral report.
struct DoctorSummary {
    std::string id;
    std::string doctor_name;
    std::optional<std::string> specialty;
    std::int64_t opd_count = 0;
    std::int64_t ipd_count = 0;
    std::int64_t gross_value_paise = 0;
};

// Answers: money in rupees, percentages with two decimals.
void to_json(nlohmann::json& out, const ReferralDoctor& doctor);
void to_json(nlohmann::json& out, const ReferralRate& rate);
void to_json(nlohmann::json& out, const ReferralVoucher& voucher);
void to_json(nlohmann::json& out, const DoctorSummary& summary);

}  // namespace velkor::referrals
