/*
 * Prepares a signed-in billing test: one token per desk role is fetched after the base fixture has
 * started its server, and in-patient stays are then written straight into that server's database.
 * Stays go in through SQL, while accounts are read back over HTTP, so a test exercises the real
 * billing endpoints on rows it placed itself. The SQL helpers use the running server's own
 * connection and the tokens come from its login endpoint, so nothing here works before SetUp has
 * run.
 */
#pragma once

#include <chrono>
#include <string>

#include "db/database.hpp"
#include "ipd_billing/account_ledger.hpp"
#include "shared/clock.hpp"
#include "shared/ids.hpp"
#include "support/admin_calls.hpp"

namespace velkor::testing {

// A demo server with the billing desk's accounts and helpers to admit a patient directly in the
// database (admission itself belongs to the in-patient desk).
class BillingTest : public AdminApiTest {
  protected:
    void SetUp() override {
        // Must come first: it starts the server that the logins below talk to.
        AdminApiTest::SetUp();
        m_admin = admin();
        m_reception = token_for("reception@velkor.demo");
        m_nurse = token_for("nurse@velkor.demo");
        m_lab = token_for("lab@velkor.demo");
        m_pharmacist = token_for("pharmacy@velkor.demo");
    }

    // Borrowed from the running server. Ask for it again after restart(), which destroys that
    // server and builds another.
    db::Connection& sql() { return m_server->database().connection(); }

    // Admits the n-th demo patient to a general-ward bed `days_ago` days back and opens the
    // admission's account at `rent_paise` a day; gives the admission id.
    std::string admit(int n, int days_ago = 0, std::int64_t rent_paise = 80000) {
        // The offset counts patients who have no admission yet, so the list shrinks with each
        // call: after admit(0) has taken the first patient, admit(1) skips the second and takes
        // the third. Both lookups need a row at offset n, and n also forms the admission number,
        // so use a different n for each stay in a test.
        auto& db = sql();
        const auto patient = db.query_one(
            "SELECT id FROM patients WHERE facility_id = 'velkor-demo'"
            " AND id NOT IN (SELECT patient_id FROM admissions) ORDER BY mrn_number"
            " LIMIT 1 OFFSET ?",
            {static_cast<std::int64_t>(n)});
        const auto bed = db.query_one(
            "SELECT id FROM beds WHERE ward_id = 'ward-general-a' AND status = 'AVAILABLE'"
            " ORDER BY bed_number LIMIT 1 OFFSET ?",
            {static_cast<std::int64_t>(n)});
        const std::string id = ids::new_id();
        const std::string patient_id = patient->at("id");
        const std::string bed_id = bed->at("id");
        // Counts whole 24-hour steps back from now: days_ago = 2 gives the moment 48 hours ago, at
        // the same time of day in UTC.
        const std::string at =
            clock::iso_utc(std::chrono::system_clock::now() - std::chrono::hours(24 * days_ago));
        // The stay and its account belong together, so the commit is reached only after both have
        // been written.
        db::Transaction tx(db);
        db.run(
            "INSERT INTO admissions (id, facility_id, admission_number, patient_id, ward_id,"
            " bed_id, attending_doctor_id, admission_type, admitted_at, admitted_by, created_at,"
            " updated_at) VALUES (?, 'velkor-demo', ?, ?, 'ward-general-a', ?, 'user-doctor',"
            " 'ELECTIVE', ?, 'user-admin', ?, ?)",
            {id, "IPD-T" + std::to_string(n), patient_id, bed_id, at, at, at});
        const AuthUser user{.id = "user-admin", .role = Role::Admin, .facility_id = "velkor-demo"};
        ipd_billing::open_account(db, user, id, patient_id, rent_paise);
        tx.commit();
        return id;
    }

    // The query is appended as it stands, so it has to bring its own leading question mark. An
    // answer that is not JSON comes back as null.
    Json account(const std::string& admission, const std::string& query = "") {
        return body_of(get("/zuruvav/billing/" + admission + query, m_admin));
    }

    // The code must exist in the catalogue, because the row is used without a check.
    std::string catalog_item(const std::string& code = "PROC-DRESS") {
        return sql()
            .query_one("SELECT id FROM ipd_charge_catalog WHERE item_code = ?", {code})
            ->at("id");
    }

    std::string m_admin, m_reception, m_nurse, m_lab, m_pharmacist;
};

}  // namespace velkor::testing
