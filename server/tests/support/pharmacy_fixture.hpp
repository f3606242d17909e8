/*
 * Gives pharmacy tests a pharmacist's token and direct SQL access to drugs, batches and patients
 * on the running server. Tests stock a drug with add_batch, act through the HTTP endpoints, then
 * compare the remaining quantity or a row count with what they expect. The lookups use the row
 * they ask for without checking it, so names and ids must exist in the demo data or have been
 * added before.
 */
#pragma once

#include <cstdint>
#include <string>

#include "support/test_server.hpp"

namespace velkor::testing {

// A demo server with helpers to reach the pharmacy's records directly.
class PharmacyTest : public ApiTest {
  protected:
    void SetUp() override {
        ApiTest::SetUp();
        m_pharmacist = token_for("pharmacy@velkor.demo");
    }

    httplib::Result patch(const std::string& path, const Json& body,
                          const std::string& token) const {
        return client().Patch(path, bearer(token), body.dump(), "application/json");
    }

    // Valid until the next restart(), which replaces the server that owns it.
    db::Connection& sql() { return m_server->database().connection(); }

    // Today's date at UTC+05:30, worked out by SQLite: 330 minutes are 5 h 30 min, so 20:00 UTC on
    // 1 March already counts as 2 March. Expiry tests near midnight depend on this shift.
    std::string facility_today() {
        return sql()
            .query_one("SELECT date('now', '+330 minutes') AS today")
            ->at("today")
            .get<std::string>();
    }

    std::string drug_id(const std::string& name) {
        return sql()
            .query_one("SELECT id FROM drug_catalog WHERE name = ?", {name})
            ->at("id")
            .get<std::string>();
    }

    // A fresh batch of the named drug: `quantity` units at `price_paise`, expiring `expiry`.
    std::string add_batch(const std::string& drug, std::int64_t quantity,
                          std::int64_t price_paise = 1000, const std::string& expiry = "2099-12-31",
                          const std::string& facility = kFacility) {
        // Keeps counting across all tests of the process, so batch ids and numbers do not repeat:
        // the first batch is "batch-test-1" with number "T-1".
        static int serial = 0;
        const std::string id = "batch-test-" + std::to_string(++serial);
        // The drug is looked up by name while the parameters are built, so an unknown name fails
        // before anything is inserted.
        sql().run(
            "INSERT INTO stock_batches (id, facility_id, drug_catalog_id, batch_number,"
            " expiry_date, quantity_in_stock, unit_price_paise, created_at)"
            " VALUES (?, ?, ?, ?, ?, ?, ?, '2026-01-01T00:00:00.000Z')",
            {id, facility, drug_id(drug), "T-" + std::to_string(serial), expiry, quantity,
             price_paise});
        return id;
    }

    std::int64_t stock_of(const std::string& batch) {
        return sql()
            .query_one("SELECT quantity_in_stock FROM stock_batches WHERE id = ?", {batch})
            ->at("quantity_in_stock")
            .get<std::int64_t>();
    }

    // Counts over the patients of all facilities in MRN order, starting at 0.
    std::string patient_id(int n = 0) {
        return sql()
            .query_one("SELECT id FROM patients ORDER BY mrn_number LIMIT 1 OFFSET ?",
                       {static_cast<std::int64_t>(n)})
            ->at("id")
            .get<std::string>();
    }

    // The statement has to name its result column n, as in "SELECT count(*) AS n".
    std::int64_t count(const std::string& sql_text, const db::Params& params = {}) {
        return sql().query_one(sql_text, params)->at("n").get<std::int64_t>();
    }

    std::string m_pharmacist;
};

}  // namespace velkor::testing
