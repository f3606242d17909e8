/*
 * Adds to the JSON of accounts and charges the values worked out from a record rather than stored
 * in it: amounts payable and due, the nested admission, and the date a charge is shown under.
 */
#include "ipd_billing/account_repository.hpp"
#include "ipd_billing/account_rules.hpp"

namespace velkor::ipd_billing {

void AccountRecord::derived_json(nlohmann::json& out, const AccountRecord& a) {
    using Json = nlohmann::json;
    const auto optional_json = [](const std::optional<std::string>& text) {
        return text ? Json(*text) : Json(nullptr);
    };
    const Figures f{.charges = a.charges_paise,
                    .advances = a.advance_paise,
                    .discount = a.discount_paise,
                    .tpa = a.tpa_paise,
                    .paid = a.paid_paise,
                    .refunded = a.refunded_paise};
    out["net_payable"] = db::rupees_text(net_payable(f));
    out["due_balance"] = db::rupees_text(due_balance(f));
    Json admission = nullptr;
    // Without an admission number the whole object is null; with one, a missing ward or patient
    // name is null by itself.
    if (a.admission_number) {
        admission = {{"admission_number", *a.admission_number},
                     {"ward", {{"name", optional_json(a.ward_name)}}},
                     {"patient",
                      {{"first_name", optional_json(a.first_name)},
                       {"last_name", optional_json(a.last_name)},
                       {"mrn", optional_json(a.mrn)}}}};
    }
    out["admission"] = admission;
}

void ChargeRecord::derived_json(nlohmann::json& out, const ChargeRecord& c) {
    // A rent line shows its facility day, because its stored UTC instant can fall on the day
    // before.
    out["charge_date"] = c.rent_date ? *c.rent_date : c.charge_date;
}

}  // namespace velkor::ipd_billing
