/*
 * Reads and writes the referral tables through the connection it was given, turning rows into
 * records and records into bound parameters. Reads of doctors and vouchers start from a shared
 * SELECT and append their own conditions, then pass each row to the matching row reader. No method
 * opens a transaction, so a caller that needs several statements to stand or fall together has to
 * open one around them. Several statements go by id alone, and for those the caller first has to
 * establish that the doctor or voucher belongs to the facility.
 */
#include "referrals/referral_repository.hpp"

#include <cstdio>

#include "db/row.hpp"

namespace velkor::referrals {

namespace {

// Ends before any WHERE so that each reader can add its own. The column names are the keys
// doctor_from looks up, so the two change together.
constexpr const char* kDoctorColumns =
    "SELECT id, name, qualification, specialty, clinic_name, address, phone, email, is_active"
    " FROM referral_doctors";
// The doctor's name is joined in and not kept on the voucher, so renaming a doctor also changes
// the name shown on earlier vouchers. Conditions appended to this text need the v prefix, because
// both tables have an id and a facility_id.
constexpr const char* kVoucherColumns =
    "SELECT v.id, v.voucher_number, v.referral_doctor_id, d.name AS doctor_name, v.period_from,"
    " v.period_to, v.gross_referral_value_paise, v.commission_amount_paise, v.payment_mode,"
    " v.status, v.paid_at, v.created_at"
    " FROM referral_vouchers v JOIN referral_doctors d ON d.id = v.referral_doctor_id";

ReferralDoctor doctor_from(const db::Json& row) {
    // Columns that may be NULL go through db::text_column and the required ones through at. The
    // active flag is stored as a number, and only 1 counts as active.
    return ReferralDoctor{.id = row.at("id"),
                          .name = row.at("name"),
                          .qualification = db::text_column(row, "qualification"),
                          .specialty = db::text_column(row, "specialty"),
                          .clinic_name = db::text_column(row, "clinic_name"),
                          .address = db::text_column(row, "address"),
                          .phone = db::text_column(row, "phone"),
                          .email = db::text_column(row, "email"),
                          .is_active = row.at("is_active").get<int>() == 1};
}

ReferralVoucher voucher_from(const db::Json& row) {
    return ReferralVoucher{
        .id = row.at("id"),
        .voucher_number = row.at("voucher_number"),
        .referral_doctor_id = row.at("referral_doctor_id"),
        .doctor_name = row.at("doctor_name"),
        .period_from = row.at("period_from"),
        .period_to = row.at("period_to"),
        .gross_referral_value_paise = row.at("gross_referral_value_paise").get<std::int64_t>(),
        .commission_amount_paise = row.at("commission_amount_paise").get<std::int64_t>(),
        .payment_mode = row.at("payment_mode"),
        .status = row.at("status"),
        .paid_at = db::text_column(row, "paid_at"),
        .created_at = row.at("created_at")};
}

}  // namespace

std::optional<ReferralDoctor> ReferralRepository::doctor(const std::string& facility_id,
                                                         const std::string& id) {
    // The facility is part of the condition, so the id of another facility's doctor gives the same
    // empty result as an unknown id.
    const auto row = m_db.query_one(
        std::string(kDoctorColumns) + " WHERE facility_id = ? AND id = ?", {facility_id, id});
    return row ? std::optional(doctor_from(*row)) : std::nullopt;
}

std::vector<ReferralDoctor> ReferralRepository::doctors(const std::string& facility_id,
                                                        std::optional<bool> active) {
    std::string sql = std::string(kDoctorColumns) + " WHERE facility_id = ?";
    db::Params params{facility_id};
    // Without a value both active and inactive doctors are listed. The condition and its parameter
    // are added together, which keeps the placeholders and the bound values in step.
    if (active) {
        sql += " AND is_active = ?";
        params.emplace_back(static_cast<std::int64_t>(*active));
    }
    std::vector<ReferralDoctor> out;
    // The id settles the order of doctors who share a name, so the list comes out the same each
    // time.
    for (const auto& row : m_db.query(sql + " ORDER BY name, id", params)) {
        out.push_back(doctor_from(row));
    }
    return out;
}

void ReferralRepository::insert_doctor(const std::string& facility_id, const ReferralDoctor& d,
                                       const std::string& now) {
    // Both timestamps start from the same instant, so a doctor who was never changed has equal
    // created_at and updated_at.
    m_db.run(
        "INSERT INTO referral_doctors (id, facility_id, name, qualification, specialty,"
        " clinic_name, address, phone, email, is_active, created_at, updated_at)"
        " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {d.id, facility_id, d.name, db::text_or_null(d.qualification),
         db::text_or_null(d.specialty), db::text_or_null(d.clinic_name),
         db::text_or_null(d.address), db::text_or_null(d.phone), db::text_or_null(d.email),
         static_cast<std::int64_t>(d.is_active), now, now});
}

void ReferralRepository::update_doctor(const ReferralDoctor& d, const std::string& now) {
    // The row is found by id alone, so the caller checks the facility first. All listed columns
    // are overwritten, and an empty optional clears its column; is_active is left as it is.
    m_db.run(
        "UPDATE referral_doctors SET name = ?, qualification = ?, specialty = ?, clinic_name = ?,"
        " address = ?, phone = ?, email = ?, updated_at = ? WHERE id = ?",
        {d.name, db::text_or_null(d.qualification), db::text_or_null(d.specialty),
         db::text_or_null(d.clinic_name), db::text_or_null(d.address), db::text_or_null(d.phone),
         db::text_or_null(d.email), now, d.id});
}

void ReferralRepository::set_doctor_active(const std::string& id, bool active,
                                           const std::string& now) {
    // This also goes by id alone and relies on the caller's facility check.
    m_db.run("UPDATE referral_doctors SET is_active = ?, updated_at = ? WHERE id = ?",
             {static_cast<std::int64_t>(active), now, id});
}

std::vector<ReferralRate> ReferralRepository::rates(const std::string& doctor_id) {
    std::vector<ReferralRate> out;
    // Within a category the latest effective_from comes first, so the first row of each category
    // is its newest rate. Older rates stay in the list until they are deleted.
    for (const auto& row :
         m_db.query("SELECT id, charge_category, commission_bp, effective_from FROM referral_rates"
                    " WHERE referral_doctor_id = ? AND deleted_at IS NULL"
                    " ORDER BY charge_category, effective_from DESC",
                    {doctor_id})) {
        out.push_back({.id = row.at("id"),
                       .charge_category = row.at("charge_category"),
                       .commission_bp = row.at("commission_bp").get<std::int64_t>(),
                       .effective_from = row.at("effective_from")});
    }
    return out;
}

void ReferralRepository::insert_rate(const std::string& doctor_id, const ReferralRate& rate,
                                     const std::string& now) {
    m_db.run(
        "INSERT INTO referral_rates (id, referral_doctor_id, charge_category, commission_bp,"
        " effective_from, created_at) VALUES (?, ?, ?, ?, ?, ?)",
        {rate.id, doctor_id, rate.charge_category, rate.commission_bp, rate.effective_from, now});
}

bool ReferralRepository::delete_rate(const std::string& doctor_id, const std::string& rate_id,
                                     const std::string& now) {
    // The row is kept and only stamped. Requiring deleted_at to be NULL preserves the first
    // deletion time and makes a second call return false, as does a rate that belongs to another
    // doctor.
    return m_db.run(
               "UPDATE referral_rates SET deleted_at = ? WHERE id = ? AND referral_doctor_id = ?"
               " AND deleted_at IS NULL",
               {now, rate_id, doctor_id}) > 0;
}

std::optional<ReferralVoucher> ReferralRepository::voucher(const std::string& facility_id,
                                                           const std::string& id) {
    const auto row = m_db.query_one(
        std::string(kVoucherColumns) + " WHERE v.facility_id = ? AND v.id = ?", {facility_id, id});
    return row ? std::optional(voucher_from(*row)) : std::nullopt;
}

std::vector<ReferralVoucher> ReferralRepository::vouchers(
    const std::string& facility_id, const std::optional<std::string>& doctor_id,
    const std::optional<std::string>& status) {
    std::string sql = std::string(kVoucherColumns) + " WHERE v.facility_id = ?";
    db::Params params{facility_id};
    // Each filter is optional and they combine with AND. Parameters are appended in the order
    // their placeholders enter the text, so a new filter has to add both in the same place.
    if (doctor_id) {
        sql += " AND v.referral_doctor_id = ?";
        params.emplace_back(*doctor_id);
    }
    if (status) {
        sql += " AND v.status = ?";
        params.emplace_back(*status);
    }
    std::vector<ReferralVoucher> out;
    for (const auto& row :
         m_db.query(sql + " ORDER BY v.created_at DESC, v.voucher_number DESC", params)) {
        out.push_back(voucher_from(row));
    }
    return out;
}

std::string ReferralRepository::next_voucher_number(const std::string& facility_id) {
    // The first call for a facility inserts its counter at 1, and each later call adds one to it.
    // Run this in the transaction that inserts the voucher, so that a rollback also takes back the
    // number and leaves no gap.
    m_db.run(
        "INSERT INTO referral_voucher_counters (facility_id, last_number) VALUES (?, 1)"
        " ON CONFLICT(facility_id) DO UPDATE SET last_number = last_number + 1",
        {facility_id});
    // The statement above has made sure the row exists, which is why the result is read without
    // checking for an empty one.
    const auto number = m_db.query_one(
        "SELECT last_number FROM referral_voucher_counters WHERE facility_id = ?", {facility_id});
    char text[32];
    // The number is padded to six digits and not cut: 42 gives RCV-000042 and 1234567 gives
    // RCV-1234567. Even the longest 64-bit value fits the buffer.
    std::snprintf(text, sizeof text, "RCV-%06lld",
                  static_cast<long long>(number->at("last_number").get<std::int64_t>()));
    return text;
}

void ReferralRepository::insert_voucher(const std::string& facility_id, const ReferralVoucher& v,
                                        const std::string& created_by) {
    // Neither doctor_name nor paid_at is stored from the record: the name is joined in on reading,
    // and the payment time is written by mark_paid.
    m_db.run(
        "INSERT INTO referral_vouchers (id, facility_id, voucher_number, referral_doctor_id,"
        " period_from, period_to, gross_referral_value_paise, commission_amount_paise,"
        " payment_mode, status, created_by, created_at)"
        " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {v.id, facility_id, v.voucher_number, v.referral_doctor_id, v.period_from, v.period_to,
         v.gross_referral_value_paise, v.commission_amount_paise, v.payment_mode, v.status,
         created_by, v.created_at});
}

void ReferralRepository::mark_paid(const std::string& id, const std::string& now) {
    // The current status is not part of the condition, so the caller has to refuse a paid voucher
    // first, or its original paid_at would be replaced.
    m_db.run("UPDATE referral_vouchers SET status = 'PAID', paid_at = ? WHERE id = ?", {now, id});
}

std::vector<DoctorSummary> ReferralRepository::opd_summary(const std::string& facility_id,
                                                           const std::string& from,
                                                           const std::string& to) {
    // A patient names the doctor who referred them at registration (by id, or by name as typed).
    // The estimate values each referred visit at the consulting doctor's OPD fee.
    std::vector<DoctorSummary> out;
    // The status and date conditions sit in the ON clause because in WHERE they would drop doctors
    // without visits. Such doctors keep a row with a count of 0, as COUNT(v.id) skips NULLs and
    // COALESCE replaces the empty sum. A visit with no matching staff row is counted but adds no
    // value. The dates are bound before the facility because their placeholders come first in the
    // text.
    for (const auto& row : m_db.query(
             "SELECT d.id, d.name AS doctor_name, d.specialty,"
             " COUNT(v.id) AS opd_count, COALESCE(SUM(s.opd_fee_paise), 0) AS gross_paise"
             " FROM referral_doctors d"
             " LEFT JOIN patients p ON p.facility_id = d.facility_id"
             "   AND (p.referral_doctor = d.id OR p.referral_doctor = d.name COLLATE NOCASE)"
             " LEFT JOIN opd_visits v ON v.patient_id = p.id AND v.visit_status <> 'CANCELLED'"
             "   AND v.visit_date BETWEEN ? AND ?"
             " LEFT JOIN staff_users s ON s.id = v.doctor_id"
             " WHERE d.facility_id = ?"
             " GROUP BY d.id ORDER BY opd_count DESC, d.name",
             {from, to, facility_id})) {
        out.push_back({.id = row.at("id"),
                       .doctor_name = row.at("doctor_name"),
                       .specialty = db::text_column(row, "specialty"),
                       .opd_count = row.at("opd_count").get<std::int64_t>(),
                       .ipd_count = 0,
                       .gross_value_paise = row.at("gross_paise").get<std::int64_t>()});
    }
    return out;
}

std::map<std::string, std::int64_t> ReferralRepository::admissions_by_doctor(
    const std::string& facility_id, const std::string& from, const std::string& to) {
    // Admission instants are UTC; the report's days are the facility's.
    std::map<std::string, std::int64_t> counts;
    // The offset is applied before the time is cut off: with 330 minutes, an admission at 20:00
    // UTC falls at 01:30 the next day and is counted on that day. Both end dates are included.
    for (const auto& row :
         m_db.query("SELECT a.referral_doctor_id AS id, COUNT(*) AS admissions FROM admissions a"
                    " JOIN facilities f ON f.id = a.facility_id"
                    " WHERE a.facility_id = ? AND a.referral_doctor_id IS NOT NULL"
                    "   AND date(a.admitted_at, f.utc_offset_minutes || ' minutes') BETWEEN ? AND ?"
                    " GROUP BY a.referral_doctor_id",
                    {facility_id, from, to})) {
        // Grouping gives one row per doctor, so no entry is overwritten. A doctor without
        // admissions in the period has no entry at all, and the caller has to treat that as zero.
        counts[row.at("id").get<std::string>()] = row.at("admissions").get<std::int64_t>();
    }
    return counts;
}

}  // namespace velkor::referrals
