#include "referrals/referral_service.hpp"

#include <cmath>
#include <cstdio>
#include <set>

#include "admin/admin_input.hpp"
#include "audit/audit_log.hpp"
#include "shared/clock.hpp"
#include "shared/http_error.hpp"
#include "shared/ids.hpp"

namespace velkor::referrals {

namespace {

const std::set<std::string> kCategories{"IPD", "OPD", "LAB"};
const std::set<std::string> kModes{"CASH", "CHEQUE", "NEFT", "UPI"};

constexpr const char* kDoctorColumns =
    "SELECT id, name, qualification, specialty, clinic_name, address, phone, email, is_active"
    " FROM referral_doctors";
constexpr const char* kVoucherColumns =
    "SELECT v.id, v.voucher_number, v.referral_doctor_id, d.name AS doctor_name, v.period_from,"
    " v.period_to, v.gross_referral_value_paise, v.commission_amount_paise, v.payment_mode,"
    " v.status, v.paid_at, v.created_at"
    " FROM referral_vouchers v JOIN referral_doctors d ON d.id = v.referral_doctor_id";

db::Json doctor_record(db::Json row) {
    row["is_active"] = row["is_active"].get<int>() == 1;
    return row;
}

db::Json voucher_record(db::Json row) {
    row["gross_referral_value"] =
        admin::rupees(row["gross_referral_value_paise"].get<std::int64_t>());
    row["commission_amount"] = admin::rupees(row["commission_amount_paise"].get<std::int64_t>());
    row.erase("gross_referral_value_paise");
    row.erase("commission_amount_paise");
    return row;
}

struct DoctorFields {
    std::string name;
    std::optional<std::string> qualification, specialty, clinic_name, address, phone, email;
};

DoctorFields read_doctor(const db::Json& body) {
    return {admin::text_field(body, "name", 150),
            admin::optional_field(body, "qualification", 150),
            admin::optional_field(body, "specialty", 150),
            admin::optional_field(body, "clinic_name", 150),
            admin::optional_field(body, "address", 500),
            admin::optional_field(body, "phone", 20),
            admin::optional_field(body, "email", 254)};
}

std::string read_date(const db::Json& body, const std::string& key) {
    const auto text = optional_text(body, key);
    if (!text || !clock::is_valid_date(*text)) {
        throw BadRequest("Field '" + key + "' must be a date written YYYY-MM-DD");
    }
    return *text;
}

}  // namespace

db::Json ReferralService::doctor(const std::string& facility_id, const std::string& id) {
    auto row = m_db.query_one(std::string(kDoctorColumns) + " WHERE facility_id = ? AND id = ?",
                              {facility_id, id});
    if (!row) throw NotFound("Referral doctor not found");
    return doctor_record(std::move(*row));
}

std::vector<db::Json> ReferralService::doctors(const std::string& facility_id,
                                               std::optional<bool> active) {
    std::string sql = std::string(kDoctorColumns) + " WHERE facility_id = ?";
    db::Params params{facility_id};
    if (active) {
        sql += " AND is_active = ?";
        params.emplace_back(static_cast<std::int64_t>(*active));
    }
    std::vector<db::Json> out;
    for (auto& row : m_db.query(sql + " ORDER BY name, id", params)) {
        out.push_back(doctor_record(std::move(row)));
    }
    return out;
}

db::Json ReferralService::create_doctor(const AuthUser& user, const db::Json& body) {
    const auto f = read_doctor(body);
    db::Transaction tx(m_db);
    const std::string id = ids::new_id();
    const std::string now = clock::now_iso();
    m_db.run(
        "INSERT INTO referral_doctors (id, facility_id, name, qualification, specialty,"
        " clinic_name, address, phone, email, is_active, created_at, updated_at)"
        " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 1, ?, ?)",
        {id, user.facility_id, f.name, db::text_or_null(f.qualification),
         db::text_or_null(f.specialty), db::text_or_null(f.clinic_name),
         db::text_or_null(f.address), db::text_or_null(f.phone), db::text_or_null(f.email), now,
         now});
    audit::record(m_db, user,
                  {.action = "referral_doctor.create",
                   .entity_type = "referral_doctor",
                   .entity_id = id,
                   .details = {{"name", f.name}}});
    tx.commit();
    return doctor(user.facility_id, id);
}

db::Json ReferralService::update_doctor(const AuthUser& user, const std::string& id,
                                        const db::Json& body) {
    const auto f = read_doctor(body);
    db::Transaction tx(m_db);
    doctor(user.facility_id, id);
    m_db.run(
        "UPDATE referral_doctors SET name = ?, qualification = ?, specialty = ?, clinic_name = ?,"
        " address = ?, phone = ?, email = ?, updated_at = ? WHERE id = ?",
        {f.name, db::text_or_null(f.qualification), db::text_or_null(f.specialty),
         db::text_or_null(f.clinic_name), db::text_or_null(f.address), db::text_or_null(f.phone),
         db::text_or_null(f.email), clock::now_iso(), id});
    audit::record(m_db, user,
                  {.action = "referral_doctor.update",
                   .entity_type = "referral_doctor",
                   .entity_id = id,
                   .details = {{"name", f.name}}});
    tx.commit();
    return doctor(user.facility_id, id);
}

db::Json ReferralService::set_doctor_active(const AuthUser& user, const std::string& id,
                                            const db::Json& body) {
    const auto it = body.find("is_active");
    if (it == body.end() || !it->is_boolean()) {
        throw BadRequest("Field 'is_active' must be true or false");
    }
    const bool active = it->get<bool>();
    db::Transaction tx(m_db);
    doctor(user.facility_id, id);
    m_db.run("UPDATE referral_doctors SET is_active = ?, updated_at = ? WHERE id = ?",
             {static_cast<std::int64_t>(active), clock::now_iso(), id});
    audit::record(m_db, user,
                  {.action = active ? "referral_doctor.activate" : "referral_doctor.deactivate",
                   .entity_type = "referral_doctor",
                   .entity_id = id,
                   .details = {{"is_active", active}}});
    tx.commit();
    return doctor(user.facility_id, id);
}

std::vector<db::Json> ReferralService::rates(const std::string& facility_id,
                                             const std::string& doctor_id) {
    doctor(facility_id, doctor_id);
    std::vector<db::Json> out;
    for (auto& row :
         m_db.query("SELECT id, charge_category, commission_bp, effective_from FROM referral_rates"
                    " WHERE referral_doctor_id = ? AND deleted_at IS NULL"
                    " ORDER BY charge_category, effective_from DESC",
                    {doctor_id})) {
        row["commission_pct"] = static_cast<double>(row["commission_bp"].get<std::int64_t>()) / 100;
        row.erase("commission_bp");
        out.push_back(std::move(row));
    }
    return out;
}

db::Json ReferralService::add_rate(const AuthUser& user, const std::string& doctor_id,
                                   const db::Json& body) {
    const std::string category = optional_text(body, "charge_category").value_or("");
    if (!kCategories.contains(category)) {
        throw BadRequest("Field 'charge_category' must be IPD, OPD or LAB");
    }
    // Percent with up to two decimals, kept as hundredths: the same reading as rupees to paise.
    const std::int64_t bp = admin::paise_field(body, "commission_pct", 0, 100, std::nullopt);
    db::Transaction tx(m_db);
    doctor(user.facility_id, doctor_id);
    const std::string id = ids::new_id();
    const std::string now = clock::now_iso();
    m_db.run(
        "INSERT INTO referral_rates (id, referral_doctor_id, charge_category, commission_bp,"
        " effective_from, created_at) VALUES (?, ?, ?, ?, ?, ?)",
        {id, doctor_id, category, bp, now, now});
    audit::record(m_db, user,
                  {.action = "referral_rate.create",
                   .entity_type = "referral_rate",
                   .entity_id = id,
                   .details = {{"referral_doctor_id", doctor_id},
                               {"charge_category", category},
                               {"commission_pct", static_cast<double>(bp) / 100}}});
    tx.commit();
    return {{"id", id},
            {"charge_category", category},
            {"commission_pct", static_cast<double>(bp) / 100},
            {"effective_from", now}};
}

void ReferralService::delete_rate(const AuthUser& user, const std::string& doctor_id,
                                  const std::string& rate_id) {
    db::Transaction tx(m_db);
    doctor(user.facility_id, doctor_id);
    const int changed = m_db.run(
        "UPDATE referral_rates SET deleted_at = ? WHERE id = ? AND referral_doctor_id = ?"
        " AND deleted_at IS NULL",
        {clock::now_iso(), rate_id, doctor_id});
    if (changed == 0) throw NotFound("Rate not found");
    audit::record(m_db, user,
                  {.action = "referral_rate.delete",
                   .entity_type = "referral_rate",
                   .entity_id = rate_id,
                   .details = {{"referral_doctor_id", doctor_id}}});
    tx.commit();
}

db::Json ReferralService::voucher(const std::string& facility_id, const std::string& id) {
    auto row = m_db.query_one(
        std::string(kVoucherColumns) + " WHERE v.facility_id = ? AND v.id = ?", {facility_id, id});
    if (!row) throw NotFound("Voucher not found");
    return voucher_record(std::move(*row));
}

std::vector<db::Json> ReferralService::vouchers(const std::string& facility_id,
                                                const std::optional<std::string>& doctor_id,
                                                const std::optional<std::string>& status) {
    std::string sql = std::string(kVoucherColumns) + " WHERE v.facility_id = ?";
    db::Params params{facility_id};
    if (doctor_id) {
        sql += " AND v.referral_doctor_id = ?";
        params.emplace_back(*doctor_id);
    }
    if (status) {
        if (*status != "PENDING" && *status != "PAID") {
            throw BadRequest("status must be PENDING or PAID");
        }
        sql += " AND v.status = ?";
        params.emplace_back(*status);
    }
    std::vector<db::Json> out;
    for (auto& row :
         m_db.query(sql + " ORDER BY v.created_at DESC, v.voucher_number DESC", params)) {
        out.push_back(voucher_record(std::move(row)));
    }
    return out;
}

db::Json ReferralService::create_voucher(const AuthUser& user, const db::Json& body) {
    const std::string doctor_id = admin::text_field(body, "referral_doctor_id", 64);
    const std::string from = read_date(body, "period_from");
    const std::string to = read_date(body, "period_to");
    if (from > to) throw BadRequest("period_from must not be after period_to");
    const std::int64_t gross = admin::paise_field(body, "gross_referral_value", 0, 100000000, 0);
    const std::int64_t commission =
        admin::paise_field(body, "commission_amount", 0, 100000000, std::nullopt);
    if (commission <= 0) throw BadRequest("Field 'commission_amount' must be more than 0");
    const std::string mode = optional_text(body, "payment_mode").value_or("CASH");
    if (!kModes.contains(mode)) {
        throw BadRequest("Field 'payment_mode' must be CASH, CHEQUE, NEFT or UPI");
    }

    db::Transaction tx(m_db);
    const auto doc =
        m_db.query_one("SELECT is_active FROM referral_doctors WHERE id = ? AND facility_id = ?",
                       {doctor_id, user.facility_id});
    if (!doc) throw BadRequest("Field 'referral_doctor_id' must name a referral doctor");
    if (doc->at("is_active").get<int>() != 1) {
        throw BadRequest("The referral doctor is inactive");
    }
    m_db.run(
        "INSERT INTO referral_voucher_counters (facility_id, last_number) VALUES (?, 1)"
        " ON CONFLICT(facility_id) DO UPDATE SET last_number = last_number + 1",
        {user.facility_id});
    const auto number =
        m_db.query_one("SELECT last_number FROM referral_voucher_counters WHERE facility_id = ?",
                       {user.facility_id});
    char text[32];
    std::snprintf(text, sizeof text, "RCV-%06lld",
                  static_cast<long long>(number->at("last_number").get<std::int64_t>()));
    const std::string id = ids::new_id();
    m_db.run(
        "INSERT INTO referral_vouchers (id, facility_id, voucher_number, referral_doctor_id,"
        " period_from, period_to, gross_referral_value_paise, commission_amount_paise,"
        " payment_mode, status, created_by, created_at)"
        " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 'PENDING', ?, ?)",
        {id, user.facility_id, std::string(text), doctor_id, from, to, gross, commission, mode,
         user.id, clock::now_iso()});
    audit::record(
        m_db, user,
        {.action = "referral_voucher.create",
         .entity_type = "referral_voucher",
         .entity_id = id,
         .details = {{"voucher_number", text}, {"commission_amount", admin::rupees(commission)}}});
    tx.commit();
    return voucher(user.facility_id, id);
}

db::Json ReferralService::mark_paid(const AuthUser& user, const std::string& id) {
    db::Transaction tx(m_db);
    const db::Json before = voucher(user.facility_id, id);
    if (before["status"] == "PAID") throw Conflict("The voucher is already paid");
    m_db.run("UPDATE referral_vouchers SET status = 'PAID', paid_at = ? WHERE id = ?",
             {clock::now_iso(), id});
    audit::record(m_db, user,
                  {.action = "referral_voucher.mark_paid",
                   .entity_type = "referral_voucher",
                   .entity_id = id,
                   .details = {{"voucher_number", before["voucher_number"]}}});
    tx.commit();
    return voucher(user.facility_id, id);
}

std::vector<db::Json> ReferralService::doctor_summary(const std::string& facility_id,
                                                      const std::string& from,
                                                      const std::string& to) {
    if (!clock::is_valid_date(from) || !clock::is_valid_date(to)) {
        throw BadRequest("from and to must be dates written YYYY-MM-DD");
    }
    if (from > to) throw BadRequest("from must not be after to");
    // A patient names the doctor who referred them at registration (by id, or by name as typed).
    // The estimate values each referred visit at the consulting doctor's OPD fee.
    std::vector<db::Json> out;
    for (auto& row : m_db.query(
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
        // Admissions count by the registered referral doctor the admission names, on the
        // facility's calendar days of the period.
        row["ipd_count"] =
            m_db.query_one(
                    "SELECT COUNT(*) AS n FROM admissions a JOIN facilities f ON f.id = "
                    "a.facility_id"
                    " WHERE a.facility_id = ? AND a.referral_doctor_id = ?"
                    " AND date(a.admitted_at, f.utc_offset_minutes || ' minutes') BETWEEN ? AND ?",
                    {facility_id, row["id"].get<std::string>(), from, to})
                ->at("n");
        row["gross_value"] = admin::rupees(row["gross_paise"].get<std::int64_t>());
        row.erase("gross_paise");
        out.push_back(std::move(row));
    }
    return out;
}

}  // namespace velkor::referrals
