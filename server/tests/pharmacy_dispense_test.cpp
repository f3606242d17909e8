// Sales from stock and the register of scheduled sales they write.
#include <atomic>
#include <thread>
#include <vector>

#include "support/pharmacy_fixture.hpp"

namespace velkor::testing {
namespace {

// Sells batches over HTTP and compares the answer with what the sale left in stock, in the sales
// history and in the schedule register. Each test adds its own batches with known quantities, so
// the remaining stock can be worked out exactly. Sales go out as the pharmacist unless a test
// passes another token, and an item normally names just a batch and a quantity, which leaves
// price, name and class to the server. Refused sales are checked as closely as accepted ones,
// since they must leave the stock untouched.
class DispenseTest : public PharmacyTest {
  protected:
    httplib::Result sell(const Json& body, const std::string& token = "") {
        return post("/zirirave/dispense", body, token.empty() ? m_pharmacist : token);
    }
    static Json line(const std::string& batch, int quantity) {
        return {{"inventoryId", batch}, {"quantity", quantity}};
    }
    std::int64_t register_rows(const std::string& dispense_id) {
        return count("SELECT COUNT(*) AS n FROM schedule_register WHERE dispense_id = ?",
                     {dispense_id});
    }
};

TEST_F(DispenseTest, PricesAndClassifiesFromItsOwnRecordsAndWritesTheRegisterOnce) {
    // The arguments after the drug name are the units and the price in hundredths: 20 units at
    // 3.00 each.
    const std::string alprax = add_batch("Alprax", 20, 300);  // H1
    const std::string crocin = add_batch("Crocin", 20, 200);  // OTC
    // The client's price, name and class are not believed: an H1 line sent as OTC at 0.01
    // still costs the batch price and still lands in the register.
    Json forged = line(alprax, 3);
    forged.update({{"unitPrice", 0.01}, {"scheduleClass", "OTC"}, {"drugName", "Vitamin C"}});
    const auto res = sell({{"patientId", patient_id()}, {"items", {forged, line(crocin, 2)}}});
    ASSERT_EQ(res->status, 201) << res->body;
    const Json answer = body_of(res);
    // Had the client's 0.01 been used, the total would be 4.03.
    EXPECT_DOUBLE_EQ(answer["total_amount"].get<double>(), 13.0);  // 3 × 3.00 + 2 × 2.00
    const std::string id = answer["dispenseId"];
    // Two lines were sold but only the H1 one is registered; the OTC line adds no row.
    EXPECT_EQ(register_rows(id), 1);

    const Json entry = body_of(get("/zirirave/schedule-register", m_pharmacist))["data"][0];
    EXPECT_EQ(entry["dispense_id"], id);
    EXPECT_EQ(entry["drug_name"], "Alprax");
    EXPECT_EQ(entry["schedule_class"], "H1");
    EXPECT_EQ(entry["quantity"], 3);
    EXPECT_EQ(stock_of(alprax), 17);
    EXPECT_EQ(stock_of(crocin), 18);

    const Json history =
        body_of(get("/zirirave/dispense?patientId=" + patient_id(), m_pharmacist))["data"];
    // Stops the test here if the history is empty, before element 0 is read.
    ASSERT_GE(history.size(), 1U);
    EXPECT_EQ(history[0]["id"], id);
    EXPECT_EQ(history[0]["items"][0]["unit_price"], 3.0);
    // Exactly one audit row for the sale, however many lines it has.
    EXPECT_EQ(count("SELECT COUNT(*) AS n FROM audit_log WHERE action = 'dispense.create'"
                    " AND entity_id = ?",
                    {id}),
              1);
}

TEST_F(DispenseTest, AWalkInNeedsANameAndADoctorForScheduledDrugs) {
    const std::string alprax = add_batch("Alprax", 5);
    const std::string crocin = add_batch("Crocin", 5);
    struct Case {
        Json body;
        int status;
        std::string error;
    };
    // Blank names count as missing, and a single scheduled line in a mixed sale is enough to
    // require the doctor. An empty `error` means that only the status is checked.
    const std::vector<Case> cases{
        {{{"items", {line(crocin, 1)}}}, 400, "Walk-in name is required"},
        {{{"walkinName", "  "}, {"items", {line(crocin, 1)}}}, 400, "Walk-in name is required"},
        {{{"walkinName", "Ravi"}, {"items", {line(crocin, 1), line(alprax, 1)}}},
         400,
         "Doctor name is required for scheduled drugs"},
        {{{"walkinName", "Ravi"}, {"walkinDoctorName", " "}, {"items", {line(alprax, 1)}}},
         400,
         "Doctor name is required for scheduled drugs"},
        {{{"walkinName", "Ravi"}, {"items", Json::array()}}, 400, ""},
        {{{"walkinName", "Ravi"}, {"items", {line(crocin, 0)}}}, 400, ""},
        {{{"walkinName", "Ravi"}, {"items", {line("../etc", 1)}}}, 400, ""},
        {{{"patientId", "no-such-patient"}, {"items", {line(crocin, 1)}}},
         400,
         "Patient not found"},
    };
    for (const auto& c : cases) {
        const auto res = sell(c.body);
        EXPECT_EQ(res->status, c.status) << c.body.dump();
        if (!c.error.empty()) {
            EXPECT_EQ(body_of(res)["error"], c.error) << c.body.dump();
        }
    }
    EXPECT_EQ(stock_of(crocin), 5);  // nothing refused took stock
    EXPECT_EQ(stock_of(alprax), 5);

    const auto res = sell({{"walkinName", "राम शर्मा"},
                           {"walkinDoctorName", "Dr. Rao"},
                           {"items", {line(alprax, 2)}}});
    ASSERT_EQ(res->status, 201) << res->body;
    // Row 0 has to be the sale just made. The register keeps the name as typed, and with no
    // registered patient behind it the patient id is null.
    const Json entry = body_of(get("/zirirave/schedule-register", m_pharmacist))["data"][0];
    EXPECT_EQ(entry["patient_name"], "राम शर्मा");
    EXPECT_EQ(entry["doctor_name"], "Dr. Rao");
    EXPECT_EQ(entry["patient_id"], nullptr);
}

TEST_F(DispenseTest, RefusesExpiredStockAndRollsBackTheWholeSaleOnAShortfall) {
    const std::string today = facility_today();
    // Expiry on the current day is the boundary case: such a batch already counts as expired. The
    // day is the facility's own date.
    const std::string expiring_today = add_batch("Crocin", 10, 200, today);
    const std::string fresh = add_batch("Crocin", 10);
    const std::string scarce = add_batch("Mox", 2);

    const auto expired = sell({{"patientId", patient_id()}, {"items", {line(expiring_today, 1)}}});
    EXPECT_EQ(expired->status, 409);
    EXPECT_NE(body_of(expired)["error"].get<std::string>().find("expired"), std::string::npos);

    // The order of the lines matters. The first fits (4 of 10) and the second does not (3 of 2),
    // so the shortfall comes up with a good line ahead of it. Undoing only the failing line would
    // leave `fresh` at 6.
    const auto short_sale =
        sell({{"patientId", patient_id()}, {"items", {line(fresh, 4), line(scarce, 3)}}});
    EXPECT_EQ(short_sale->status, 409);
    EXPECT_NE(body_of(short_sale)["error"].get<std::string>().find("2 units left"),
              std::string::npos);
    EXPECT_EQ(stock_of(fresh), 10);  // the first line's units came back with the rollback
    EXPECT_EQ(stock_of(scarce), 2);
    // The sale's item rows are rolled back as well, not just the stock.
    EXPECT_EQ(count("SELECT COUNT(*) AS n FROM dispense_items WHERE inventory_id = ?", {fresh}), 0);
}

TEST_F(DispenseTest, TwoCountersSellingTheLastUnitsOneWinsAndStockNeverGoesNegative) {
    // Three units and buyers of two: the first sale leaves 1, too few for any other, so exactly
    // one can succeed.
    const std::string batch = add_batch("Alprax", 3);
    constexpr int kCounters = 8;
    std::atomic<int> sold{0};
    std::atomic<int> refused{0};
    std::vector<std::thread> counters;
    for (int i = 0; i < kCounters; ++i) {
        // `i` is copied because the loop goes on changing it while the threads run; the rest is
        // shared by reference and outlives them, as they are joined below.
        counters.emplace_back([&, i] {
            const auto res = sell({{"walkinName", "Counter " + std::to_string(i)},
                                   {"walkinDoctorName", "Dr. Rao"},
                                   {"items", {line(batch, 2)}}});
            // `res` is tested first because a failed connection gives an empty result. Such a call
            // adds to neither counter, so the totals below would show it.
            if (res && res->status == 201) ++sold;
            if (res && res->status == 409) ++refused;
        });
    }
    for (auto& t : counters) t.join();
    EXPECT_EQ(sold, 1);
    EXPECT_EQ(refused, kCounters - 1);
    EXPECT_EQ(stock_of(batch), 1);
    // The register is reached from the batch through the sale and its items. One row means that
    // the seven refused sales wrote nothing there.
    EXPECT_EQ(count("SELECT COUNT(*) AS n FROM schedule_register r JOIN dispenses d"
                    " ON d.id = r.dispense_id JOIN dispense_items i ON i.dispense_id = d.id"
                    " WHERE i.inventory_id = ?",
                    {batch}),
              1);
}

TEST_F(DispenseTest, TheRegisterCannotBeChangedByAnyRouteOrStatement) {
    const std::string batch = add_batch("Alprax", 5);
    ASSERT_EQ(sell({{"patientId", patient_id()},
                    {"walkinDoctorName", "Dr. Rao"},
                    {"items", {line(batch, 1)}}})
                  ->status,
              201);
    // The admin may read the register, so the 404s below mean that no such route exists, not that
    // the role is too low.
    const std::string admin = token_for("admin@velkor.demo");
    const Json entry = body_of(get("/zirirave/schedule-register", admin))["data"][0];
    const std::string path = "/zirirave/schedule-register/" + entry["id"].get<std::string>();
    EXPECT_EQ(put(path, {{"quantity", 99}}, admin)->status, 404);
    EXPECT_EQ(patch(path, {{"quantity", 99}}, admin)->status, 404);
    EXPECT_EQ(client().Delete(path, bearer(admin))->status, 404);

    // SQL that goes round the API has to fail too, so the ban is held by the database and not just
    // by the absence of routes.
    EXPECT_THROW(sql().run("UPDATE schedule_register SET quantity = 99"), std::exception);
    EXPECT_THROW(sql().run("DELETE FROM schedule_register"), std::exception);
    // Compares the whole entry with the copy read before the attempts, so a change to any field
    // would show.
    EXPECT_EQ(body_of(get("/zirirave/schedule-register", admin))["data"][0], entry);
}

TEST_F(DispenseTest, OnlyThePharmacySellsAndOnlyFromItsOwnFacility) {
    const std::string batch = add_batch("Crocin", 5);
    // The same valid body is used for every role, so a 403 can only come from the role. The
    // admin's 201 then shows that the sale itself was fine.
    const Json body{{"walkinName", "Ravi"}, {"items", {line(batch, 1)}}};
    for (const std::string user : {"reception@velkor.demo", "doctor@velkor.demo"}) {
        EXPECT_EQ(sell(body, token_for(user))->status, 403) << user;
        EXPECT_EQ(get("/zirirave/schedule-register", token_for(user))->status, 403) << user;
    }
    EXPECT_EQ(sell(body, token_for("admin@velkor.demo"))->status, 201);

    sql().run(
        "INSERT INTO facilities (id, name, city, type, address, utc_offset_minutes, created_at)"
        " VALUES ('other-facility', 'Other', 'Nashik', 'CLINIC', '-', 330, '2026-01-01')");
    // In stock and far from expiry, so the facility is the only reason left to refuse it.
    const std::string elsewhere = add_batch("Crocin", 5, 200, "2099-12-31", "other-facility");
    EXPECT_EQ(sell({{"walkinName", "Ravi"}, {"items", {line(elsewhere, 1)}}})->status, 400);
    EXPECT_EQ(stock_of(elsewhere), 5);
    const Json inventory = body_of(get("/zirirave/inventory", m_pharmacist));
    // The other facility's batch must not show up in the pharmacist's stock list either.
    for (const auto& b : inventory["data"]) {
        EXPECT_NE(b["id"], elsewhere);
    }
}

}  // namespace
}  // namespace velkor::testing
