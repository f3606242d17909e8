#include "staff/staff_accounts.hpp"

#include <sodium.h>

#include <algorithm>
#include <array>

#include "audit/audit_log.hpp"
#include "auth/passwords.hpp"
#include "db/money.hpp"
#include "shared/body_readers.hpp"
#include "shared/clock.hpp"
#include "shared/http_error.hpp"
#include "shared/ids.hpp"
#include "staff/staff_repository.hpp"

namespace velkor::staff {

namespace {

constexpr std::array<const char*, 6> kRoles{"ADMIN",        "DOCTOR",     "NURSE",
                                            "RECEPTIONIST", "PHARMACIST", "LAB_TECH"};
constexpr std::size_t kMinPasswordLength = 12;
constexpr std::size_t kMaxPasswordLength = 128;

std::string read_role(const db::Json& body) {
    const auto role = optional_text(body, "role");
    if (!role || std::find(kRoles.begin(), kRoles.end(), *role) == kRoles.end()) {
        throw BadRequest(
            "Field 'role' must be ADMIN, DOCTOR, NURSE, RECEPTIONIST, PHARMACIST or LAB_TECH");
    }
    return *role;
}

std::string read_email(const db::Json& body) {
    std::string email = text_field(body, "email", 254);
    const auto at = email.find('@');
    if (at == 0 || at == std::string::npos || at + 1 >= email.size() ||
        email.find(' ') != std::string::npos) {
        throw BadRequest("Field 'email' must be an e-mail address");
    }
    return email;
}

// The password to set and whether it was generated (and so must be shown once).
std::pair<std::string, bool> read_password(const db::Json& body) {
    const auto given = optional_text(body, "password");
    if (!given || given->empty()) return {generate_password(), true};
    const auto length = utf8_length(*given);
    if (length < kMinPasswordLength || length > kMaxPasswordLength) {
        throw BadRequest("The password must have at least 12 characters");
    }
    return {*given, false};
}

bool email_taken(db::Connection& db, const std::string& email, const std::string& except_id) {
    return StaffRepository(db).email_taken(email, except_id);
}

void end_sessions(db::Connection& db, const std::string& user_id, const std::string& reason) {
    StaffRepository(db).end_sessions(user_id, reason, clock::now_iso());
}

db::Json load(db::Connection& db, const std::string& facility_id, const std::string& id) {
    const auto user = StaffRepository(db).find(facility_id, id);
    if (!user) throw NotFound("Staff user not found");
    return db::Json(*user);
}

std::string subject_of(const db::Json& account) {
    const auto& email = account["email"];
    return audit::person(account["name"].get<std::string>(),
                         email.is_string() ? email.get<std::string>() : "");
}

}  // namespace

std::string generate_password() {
    static constexpr std::string_view kAlphabet =
        "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnpqrstuvwxyz23456789@#%+=";
    std::string password;
    for (int i = 0; i < 16; ++i) {
        password += kAlphabet[randombytes_uniform(static_cast<std::uint32_t>(kAlphabet.size()))];
    }
    return password;
}

db::Json StaffAccounts::update(const AuthUser& admin, const std::string& id, const db::Json& body) {
    const std::string name = text_field(body, "name", 150);
    const std::string email = read_email(body);
    const std::string role = read_role(body);
    const bool is_active = bool_field(body, "is_active", true);

    auto& db = m_database.connection();
    db::Transaction tx(db);
    const db::Json before = load(db, admin.facility_id, id);
    const bool was_active_admin = before["role"] == "ADMIN" && before["is_active"] == true;
    if (was_active_admin && (role != "ADMIN" || !is_active)) {
        if (StaffRepository(db).other_active_admins(admin.facility_id, id) == 0) {
            throw Conflict("The facility must keep at least one active administrator");
        }
    }
    if (email_taken(db, email, id)) throw Conflict("Another account uses this e-mail address");
    StaffRepository(db).update(id, name, email, role, is_active);

    db::Json changed = db::Json::object();
    for (const char* field : {"name", "email", "role", "is_active"}) {
        const db::Json now = field == std::string("is_active") ? db::Json(is_active)
                             : field == std::string("name")    ? db::Json(name)
                             : field == std::string("email")   ? db::Json(email)
                                                               : db::Json(role);
        if (before[field] != now) changed[field] = {{"from", before[field]}, {"to", now}};
    }
    if (changed.contains("role") || (changed.contains("is_active") && !is_active)) {
        end_sessions(db, id, changed.contains("role") ? "role changed" : "account deactivated");
    }
    audit::record(db, admin,
                  {.action = "staff_user.update",
                   .entity_type = "staff_user",
                   .entity_id = id,
                   .details = changed,
                   .subject = audit::person(name, email)});
    tx.commit();
    return load(db, admin.facility_id, id);
}

db::Json StaffAccounts::create(const AuthUser& admin, const db::Json& body) {
    const std::string name = text_field(body, "name", 150);
    const std::string email = read_email(body);
    const std::string role = read_role(body);
    const auto [password, generated] = read_password(body);
    const std::string hash = auth::hash_password(password);

    auto& db = m_database.connection();
    db::Transaction tx(db);
    if (email_taken(db, email, "")) throw Conflict("Another account uses this e-mail address");
    const std::string id = ids::new_id();
    StaffRepository(db).insert(id, admin.facility_id, email, name, role, hash, clock::now_iso());
    audit::record(db, admin,
                  {.action = "staff_user.create",
                   .entity_type = "staff_user",
                   .entity_id = id,
                   .details = {{"name", name}, {"email", email}, {"role", role}},
                   .subject = audit::person(name, email)});
    tx.commit();
    db::Json out = load(db, admin.facility_id, id);
    if (generated) out["generated_password"] = password;
    return out;
}

db::Json StaffAccounts::reset_password(const AuthUser& admin, const std::string& id,
                                       const db::Json& body) {
    const auto [password, generated] = read_password(body);
    const std::string hash = auth::hash_password(password);
    auto& db = m_database.connection();
    db::Transaction tx(db);
    const db::Json account = load(db, admin.facility_id, id);
    StaffRepository(db).set_password_hash(id, hash);
    end_sessions(db, id, "password reset");
    audit::record(db, admin,
                  {.action = "staff_user.reset_password",
                   .entity_type = "staff_user",
                   .entity_id = id,
                   .details = {{"generated", generated}},
                   .subject = subject_of(account)});
    tx.commit();
    db::Json out = {{"id", id}};
    if (generated) out["generated_password"] = password;
    return out;
}

db::Json StaffAccounts::set_opd_fee(const AuthUser& admin, const std::string& id,
                                    const db::Json& body) {
    const std::int64_t paise = paise_field(body, "opd_fee", 0, 99999, std::nullopt);
    auto& db = m_database.connection();
    db::Transaction tx(db);
    const db::Json doctor = load(db, admin.facility_id, id);
    if (doctor["role"] != "DOCTOR") throw BadRequest("Only a doctor has an OPD fee");
    StaffRepository(db).set_opd_fee(id, paise);
    audit::record(db, admin,
                  {.action = "doctor.fee_update",
                   .entity_type = "staff_user",
                   .entity_id = id,
                   .details = {{"from", doctor["opd_fee"]}, {"to", db::rupees(paise)}},
                   .subject = subject_of(doctor)});
    tx.commit();
    return load(db, admin.facility_id, id);
}

}  // namespace velkor::staff
