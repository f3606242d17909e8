/*
 * Checks requests about referral doctors, rates and vouchers, then stores and answers them for one
 * facility. A change reads its body fields first, then opens a transaction that looks the record
 * up, writes through ReferralRepository, adds an audit record and commits last, so a refusal
 * thrown on the way leaves nothing committed. The private lookups doctor() and voucher() take the
 * facility id and throw NotFound for a missing row. Several repository calls get only a record id,
 * so the lookup before them is what keeps a user within their own facility.
 */
#include "referrals/referral_service.hpp"

#include <set>

#include "audit/audit_log.hpp"
#include "db/money.hpp"
#include "referrals/referral_repository.hpp"
#include "shared/body_readers.hpp"
#include "shared/clock.hpp"
#include "shared/http_error.hpp"
#include "shared/ids.hpp"

namespace velkor::referrals {

namespace {

// Matching against this set and the next is exact, so "ipd" is refused. The error messages in
// add_rate and create_voucher spell the values out and must change along with the sets.
const std::set<std::string> kCategories{"IPD", "OPD", "LAB"};
const std::set<std::string> kModes{"CASH", "CHEQUE", "NEFT", "UPI"};

// Serves both create and update: the caller supplies the id, and is_active starts as true, which
// suits a new doctor. An update has to put the stored status in its place, or its answer would
// show an inactive doctor as active.
ReferralDoctor read_doctor(const db::Json& body, std::string id) {
    return {.id = std::move(id),
            .name = text_field(body, "name", 150),
            .qualification = optional_field(body, "qualification", 150),
            .specialty = optional_field(body, "specialty", 150),
            .clinic_name = optional_field(body, "clinic_name", 150),
            .address = optional_field(body, "address", 500),
            .phone = optional_field(body, "phone", 20),
            .email = optional_field(body, "email", 254),
            .is_active = true};
}

// A missing field and a malformed date get the same message. The result is a checked date text
// with year, month and day at fixed widths, so callers may compare two of them as plain strings.
std::string read_date(const db::Json& body, const std::string& key) {
    const auto text = optional_text(body, key);
    if (!text || !clock::is_valid_date(*text)) {
        throw BadRequest("Field '" + key + "' must be a date written YYYY-MM-DD");
    }
    return *text;
}

// Hundredths (paise, basis points) written with two decimals: 1250 → "12.50".
std::string hundredths_text(std::int64_t hundredths) {
    // to_string gives a small remainder only one digit: 1205 splits into 12 and "5", and the added
    // 0 makes it "12.05" instead of "12.5".
    const std::string cents = std::to_string(hundredths % 100);
    return std::to_string(hundredths / 100) + "." + (cents.size() == 1 ? "0" : "") + cents;
}

std::string money_text(std::int64_t paise) { return hundredths_text(paise); }
std::string percent_text(std::int64_t bp) { return hundredths_text(bp) + "%"; }

}  // namespace

ReferralDoctor ReferralService::doctor(const std::string& facility_id, const std::string& id) {
    auto found = ReferralRepository(m_db).doctor(facility_id, id);
    if (!found) throw NotFound("Referral doctor not found");
    return *found;
}

std::vector<ReferralDoctor> ReferralService::doctors(const std::string& facility_id,
                                                     std::optional<bool> active) {
    return ReferralRepository(m_db).doctors(facility_id, active);
}

ReferralDoctor ReferralService::create_doctor(const AuthUser& user, const db::Json& body) {
    // Reading the body before the transaction opens means a bad field is refused without any
    // database work.
    const ReferralDoctor created = read_doctor(body, ids::new_id());
    db::Transaction tx(m_db);
    ReferralRepository(m_db).insert_doctor(user.facility_id, created, clock::now_iso());
    audit::record(m_db, user,
                  {.action = "referral_doctor.create",
                   .entity_type = "referral_doctor",
                   .entity_id = created.id,
                   .details = {{"name", created.name}},
                   .subject = audit::item("Dr. " + created.name)});
    tx.commit();
    return created;
}

ReferralDoctor ReferralService::update_doctor(const AuthUser& user, const std::string& id,
                                              const db::Json& body) {
    ReferralDoctor changed = read_doctor(body, id);
    db::Transaction tx(m_db);
    // Has to run before the write: doctor() throws for an id outside the user's facility, and the
    // update call below is given no facility id. It also carries over the stored status in place
    // of the true that read_doctor set.
    changed.is_active = doctor(user.facility_id, id).is_active;
    ReferralRepository(m_db).update_doctor(changed, clock::now_iso());
    audit::record(m_db, user,
                  {.action = "referral_doctor.update",
                   .entity_type = "referral_doctor",
                   .entity_id = id,
                   .details = {{"name", changed.name}},
                   .subject = audit::item("Dr. " + changed.name)});
    tx.commit();
    return changed;
}

ReferralDoctor ReferralService::set_doctor_active(const AuthUser& user, const std::string& id,
                                                  const db::Json& body) {
    const auto it = body.find("is_active");
    // Only a JSON boolean counts: 1, "true" and a missing key are all refused.
    if (it == body.end() || !it->is_boolean()) {
        throw BadRequest("Field 'is_active' must be true or false");
    }
    const bool active = it->get<bool>();
    db::Transaction tx(m_db);
    // Read first for the facility check and for the name in the audit record. Setting the status a
    // doctor already has is not refused, and it is audited like a real change.
    ReferralDoctor changed = doctor(user.facility_id, id);
    ReferralRepository(m_db).set_doctor_active(id, active, clock::now_iso());
    // The copy was read before the write, so the new status is set on it by hand to make the
    // answer match the row.
    changed.is_active = active;
    audit::record(m_db, user,
                  {.action = active ? "referral_doctor.activate" : "referral_doctor.deactivate",
                   .entity_type = "referral_doctor",
                   .entity_id = id,
                   .details = {{"is_active", active}},
                   .subject = audit::item("Dr. " + changed.name)});
    tx.commit();
    return changed;
}

std::vector<ReferralRate> ReferralService::rates(const std::string& facility_id,
                                                 const std::string& doctor_id) {
    // Called for its check alone: the result is dropped, and an unknown doctor throws NotFound
    // instead of answering with an empty list.
    doctor(facility_id, doctor_id);
    return ReferralRepository(m_db).rates(doctor_id);
}

ReferralRate ReferralService::add_rate(const AuthUser& user, const std::string& doctor_id,
                                       const db::Json& body) {
    // A missing category falls back to a text outside the set, so one check covers both absent and
    // unknown values.
    const std::string category = optional_text(body, "charge_category").value_or("");
    if (!kCategories.contains(category)) {
        throw BadRequest("Field 'charge_category' must be IPD, OPD or LAB");
    }
    // Percent with up to two decimals, kept as hundredths: the same reading as rupees to paise.
    const std::int64_t bp = paise_field(body, "commission_pct", 0, 100, std::nullopt);
    db::Transaction tx(m_db);
    // This lookup and the search for an active rate belong in the same transaction as the insert.
    // Done earlier, they would leave a gap in which another request could add a rate for the same
    // category.
    const ReferralDoctor referrer = doctor(user.facility_id, doctor_id);
    // One active rate per category, or no one could say which applies.
    for (const auto& active : ReferralRepository(m_db).rates(doctor_id)) {
        if (active.charge_category == category) {
            throw Conflict("Dr. " + referrer.name + " already has an active " + category +
                           " rate of " + percent_text(active.commission_bp) +
                           ": delete it before adding another");
        }
    }
    // One timestamp serves as effective_from and as the insert time, so a rate applies from the
    // moment it is stored and cannot be dated back through this call.
    const std::string now = clock::now_iso();
    const ReferralRate rate{.id = ids::new_id(),
                            .charge_category = category,
                            .commission_bp = bp,
                            .effective_from = now};
    ReferralRepository(m_db).insert_rate(doctor_id, rate, now);
    // The audit details hold the percentage as a number: 1250 is recorded as 12.5. Without the
    // cast the integer division would give 12.
    audit::record(m_db, user,
                  {.action = "referral_rate.create",
                   .entity_type = "referral_rate",
                   .entity_id = rate.id,
                   .details = {{"referral_doctor_id", doctor_id},
                               {"charge_category", category},
                               {"commission_pct", static_cast<double>(bp) / 100}},
                   .subject = audit::item("Dr. " + referrer.name + ", " + category)});
    tx.commit();
    return rate;
}

void ReferralService::delete_rate(const AuthUser& user, const std::string& doctor_id,
                                  const std::string& rate_id) {
    db::Transaction tx(m_db);
    const ReferralDoctor referrer = doctor(user.facility_id, doctor_id);
    // A false result throws before the audit record is written, so the log never shows a deletion
    // that did not happen.
    if (!ReferralRepository(m_db).delete_rate(doctor_id, rate_id, clock::now_iso())) {
        throw NotFound("Rate not found");
    }
    audit::record(m_db, user,
                  {.action = "referral_rate.delete",
                   .entity_type = "referral_rate",
                   .entity_id = rate_id,
                   .details = {{"referral_doctor_id", doctor_id}},
                   .subject = audit::item("Dr. " + referrer.name)});
    tx.commit();
}

ReferralVoucher ReferralService::voucher(const std::string& facility_id, const std::string& id) {
    auto found = ReferralRepository(m_db).voucher(facility_id, id);
    if (!found) throw NotFound("Voucher not found");
    return *found;
}

std::vector<ReferralVoucher> ReferralService::vouchers(const std::string& facility_id,
                                                       const std::optional<std::string>& doctor_id,
                                                       const std::optional<std::string>& status) {
    // A missing status skips this check and goes to the repository as it is. The match is exact,
    // so "paid" is refused.
    if (status && *status != "PENDING" && *status != "PAID") {
        throw BadRequest("status must be PENDING or PAID");
    }
    return ReferralRepository(m_db).vouchers(facility_id, doctor_id, status);
}

ReferralVoucher ReferralService::create_voucher(const AuthUser& user, const db::Json& body) {
    const std::string doctor_id = text_field(body, "referral_doctor_id", 64);
    const std::string from = read_date(body, "period_from");
    const std::string to = read_date(body, "period_to");
    // Text comparison is enough because both values passed read_date. Equal dates are allowed and
    // make a one-day period.
    if (from > to) throw BadRequest("period_from must not be after period_to");
    const std::int64_t gross = paise_field(body, "gross_referral_value", 0, 100000000, 0);
    const std::int64_t commission =
        paise_field(body, "commission_amount", 0, 100000000, std::nullopt);
    // Needed beside the comparison below, which would let a commission of 0 against a value of 0
    // through. Together the two checks also rule out a gross value of 0, since a commission that
    // gets past this line is larger than that.
    if (commission <= 0) throw BadRequest("Field 'commission_amount' must be more than 0");
    // A commission is a share of the business referred: never more than its value.
    if (commission > gross) {
        throw BadRequest("The commission (₹" + money_text(commission) +
                         ") cannot be more than the gross referral value (₹" + money_text(gross) +
                         ")");
    }
    // An absent mode becomes CASH, while an unknown one is refused.
    const std::string mode = optional_text(body, "payment_mode").value_or("CASH");
    if (!kModes.contains(mode)) {
        throw BadRequest("Field 'payment_mode' must be CASH, CHEQUE, NEFT or UPI");
    }

    db::Transaction tx(m_db);
    ReferralRepository referrals(m_db);
    // Asks the repository directly instead of calling doctor(), because the id comes from the
    // body: an unknown one is a bad field and gets BadRequest, not NotFound.
    const auto referrer = referrals.doctor(user.facility_id, doctor_id);
    if (!referrer) throw BadRequest("Field 'referral_doctor_id' must name a referral doctor");
    if (!referrer->is_active) throw BadRequest("The referral doctor is inactive");
    // The voucher number is drawn inside the transaction that stores the voucher. A new voucher is
    // PENDING with no paid_at; mark_paid later sets the two together, so neither should be changed
    // alone.
    const ReferralVoucher created{.id = ids::new_id(),
                                  .voucher_number = referrals.next_voucher_number(user.facility_id),
                                  .referral_doctor_id = doctor_id,
                                  .doctor_name = referrer->name,
                                  .period_from = from,
                                  .period_to = to,
                                  .gross_referral_value_paise = gross,
                                  .commission_amount_paise = commission,
                                  .payment_mode = mode,
                                  .status = "PENDING",
                                  .paid_at = std::nullopt,
                                  .created_at = clock::now_iso()};
    referrals.insert_voucher(user.facility_id, created, user.id);
    audit::record(m_db, user,
                  {.action = "referral_voucher.create",
                   .entity_type = "referral_voucher",
                   .entity_id = created.id,
                   .details = {{"voucher_number", created.voucher_number},
                               {"commission_amount", db::rupees(commission)}},
                   .subject = audit::item(created.voucher_number + ", Dr. " + referrer->name)});
    tx.commit();
    return created;
}

ReferralVoucher ReferralService::mark_paid(const AuthUser& user, const std::string& id) {
    db::Transaction tx(m_db);
    // The status is read inside the transaction that changes it, and a second call for the same
    // voucher throws before it can overwrite the first payment time.
    ReferralVoucher paid = voucher(user.facility_id, id);
    if (paid.status == "PAID") throw Conflict("The voucher is already paid");
    paid.status = "PAID";
    // The same time goes into the answer and to the repository, so the two agree; taking the clock
    // twice could make them differ.
    paid.paid_at = clock::now_iso();
    ReferralRepository(m_db).mark_paid(id, *paid.paid_at);
    audit::record(m_db, user,
                  {.action = "referral_voucher.mark_paid",
                   .entity_type = "referral_voucher",
                   .entity_id = id,
                   .details = {{"voucher_number", paid.voucher_number}},
                   .subject = audit::item(paid.voucher_number + ", Dr. " + paid.doctor_name)});
    tx.commit();
    return paid;
}

std::vector<DoctorSummary> ReferralService::doctor_summary(const std::string& facility_id,
                                                           const std::string& from,
                                                           const std::string& to) {
    if (!clock::is_valid_date(from) || !clock::is_valid_date(to)) {
        throw BadRequest("from and to must be dates written YYYY-MM-DD");
    }
    if (from > to) throw BadRequest("from must not be after to");
    ReferralRepository referrals(m_db);
    auto summary = referrals.opd_summary(facility_id, from, to);
    const auto admitted = referrals.admissions_by_doctor(facility_id, from, to);
    // The lines come from opd_summary, and the admissions only fill in ipd_count by doctor id. If
    // the map holds 3 for a doctor, that doctor's line gets 3; a line whose id is not in the map
    // keeps the count it came with.
    for (auto& line : summary) {
        const auto found = admitted.find(line.id);
        if (found != admitted.end()) line.ipd_count = found->second;
    }
    return summary;
}

}  // namespace velkor::referrals
