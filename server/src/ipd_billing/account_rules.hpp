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
// What the bill consumes of the money received: its charges less discount and cover.
inline std::int64_t bill_amount(const Figures& f) {
    return std::max<std::int64_t>(0, f.charges - f.discount - f.tpa);
}
// Money the hospital holds for the account: advances and payments less what was given back.
inline std::int64_t money_held(const Figures& f) { return f.advances + f.paid - f.refunded; }
// What is still to be collected after finalisation.
inline std::int64_t due_balance(const Figures& f) {
    return std::max<std::int64_t>(0, bill_amount(f) - money_held(f));
}
// What may still be given back: only money received beyond what the bill consumed.
inline std::int64_t refundable(const Figures& f) {
    return std::max<std::int64_t>(0, money_held(f) - bill_amount(f));
}
// The status after finalisation or a due payment: settled once nothing is due.
inline std::string status_after_payment(const Figures& f, bool any_paid) {
    if (due_balance(f) == 0) return "SETTLED";
    return any_paid ? "PARTIAL_PAID" : "FINAL";
}

}  // namespace velkor::ipd_billing
