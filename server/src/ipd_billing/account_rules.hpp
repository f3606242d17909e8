#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

namespace velkor::ipd_billing {

// What an account allows in each status. The services check these inside the transaction that
// changes the account, so two desks cannot both pass a rule that only one may.

inline bool takes_charges(const std::string& status) {
    return status == "DRAFT" || status == "OPEN";
}
// A DRAFT line is deleted; an OPEN line is reversed by a negative line.
inline bool deletes_charges(const std::string& status) { return status == "DRAFT"; }
inline bool reverses_charges(const std::string& status) { return status == "OPEN"; }
inline bool takes_advances(const std::string& status) { return takes_charges(status); }
inline bool can_finalize(const std::string& status) { return takes_charges(status); }
inline bool takes_due_payments(const std::string& status) {
    return status == "FINAL" || status == "PARTIAL_PAID";
}
inline bool can_refund(const std::string& status) {
    return status == "FINAL" || status == "PARTIAL_PAID" || status == "SETTLED";
}

struct Figures {
    std::int64_t charges = 0;
    std::int64_t advances = 0;
    std::int64_t discount = 0;
    std::int64_t tpa = 0;
    std::int64_t paid = 0;
    std::int64_t refunded = 0;
};

// What the patient owes at finalisation: charges less advances, discount and cover, never below 0
// (advances beyond the bill are given back by refund).
inline std::int64_t net_payable(const Figures& f) {
    return std::max<std::int64_t>(0, f.charges - f.advances - f.discount - f.tpa);
}
// What is still to be collected after finalisation.
inline std::int64_t due_balance(const Figures& f) {
    return std::max<std::int64_t>(0, net_payable(f) - f.paid);
}
// What may still be given back: every rupee received, less what was refunded.
inline std::int64_t refundable(const Figures& f) {
    return std::max<std::int64_t>(0, f.advances + f.paid - f.refunded);
}
// The status after finalisation or a due payment: settled once nothing is due.
inline std::string status_after_payment(const Figures& f, bool any_paid) {
    if (due_balance(f) == 0) return "SETTLED";
    return any_paid ? "PARTIAL_PAID" : "FINAL";
}

}  // namespace velkor::ipd_billing
