/*
 * Turns the referral records into the JSON objects that the API answers with. The to_json
 * overloads are found through the namespace of their argument, so they must stay beside the record
 * types; converting a record, or a vector of them, to JSON then calls them implicitly. Stored
 * integers become display units on the way out, and optional text becomes null.
 */
#include "referrals/referral_records.hpp"

#include "db/money.hpp"
#include "shared/body_readers.hpp"

namespace velkor::referrals {

namespace {

// An unset field is sent as null, so its key is still present in the answer. Both branches build a
// json value because the conditional operator needs a common type.
nlohmann::json text_or_null(const std::optional<std::string>& text) {
    return text ? nlohmann::json(*text) : nlohmann::json(nullptr);
}

}  // namespace

void to_json(nlohmann::json& out, const ReferralDoctor& doctor) {
    out = {{"id", doctor.id},
           {"name", doctor.name},
           {"qualification", text_or_null(doctor.qualification)},
           {"specialty", text_or_null(doctor.specialty)},
           {"clinic_name", text_or_null(doctor.clinic_name)},
           {"address", text_or_null(doctor.address)},
           {"phone", text_or_null(doctor.phone)},
           {"email", text_or_null(doctor.email)},
           {"is_active", doctor.is_active}};
}

// The rate is cast to double before dividing, so the fraction survives: 475 becomes 4.75, where
// integer division would give 4.
void to_json(nlohmann::json& out, const ReferralRate& rate) {
    out = {{"id", rate.id},
           {"charge_category", rate.charge_category},
           {"commission_pct", static_cast<double>(rate.commission_bp) / 100},
           {"effective_from", rate.effective_from}};
}

// Both amounts are held in paise and converted only here, so sums and comparisons elsewhere must
// use the paise fields. paid_at is null while unset.
void to_json(nlohmann::json& out, const ReferralVoucher& voucher) {
    out = {{"id", voucher.id},
           {"voucher_number", voucher.voucher_number},
           {"referral_doctor_id", voucher.referral_doctor_id},
           {"doctor_name", voucher.doctor_name},
           {"period_from", voucher.period_from},
           {"period_to", voucher.period_to},
           {"gross_referral_value", db::rupees(voucher.gross_referral_value_paise)},
           {"commission_amount", db::rupees(voucher.commission_amount_paise)},
           {"payment_mode", voucher.payment_mode},
           {"status", voucher.status},
           {"paid_at", text_or_null(voucher.paid_at)},
           {"created_at", voucher.created_at}};
}

void to_json(nlohmann::json& out, const DoctorSummary& summary) {
    out = {{"id", summary.id},
           {"doctor_name", summary.doctor_name},
           {"specialty", text_or_null(summary.specialty)},
           {"opd_count", summary.opd_count},
           {"ipd_count", summary.ipd_count},
           {"gross_value", db::rupees(summary.gross_value_paise)}};
}

}  // namespace velkor::referrals
