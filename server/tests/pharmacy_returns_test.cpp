// Returns put units back into their batch and credit them at the batch's price.
#include <atomic>
#include <thread>
#include <vector>

#include "support/pharmacy_fixture.hpp"

namespace velkor::testing {
namespace {

class ReturnsTest : public PharmacyTest {
  protected:
    // Sells one line of a batch, either to a patient or, without one, to a walk-in who needs a
    // name and a doctor's name instead. ASSERT leaves only this helper when it fails, so the
    // calling test carries on.
    void sell(const std::string& batch, int quantity, const std::optional<std::string>& patient) {
        Json body{{"items", {{{"inventoryId", batch}, {"quantity", quantity}}}}};
        if (patient) {
            body["patientId"] = *patient;
        } else {
            body["walkinName"] = "Counter Sale";
            body["walkinDoctorName"] = "Dr. Rao";
        }
        ASSERT_EQ(post("/zirirave/dispense", body, m_pharmacist)->status, 201);
    }
    // The first line of the newest sale to the default patient, as the log lists sales newest
    // first. It is the wanted batch only if the test's last sale to that patient was of that
    // batch.
    Json newest_sale_line() {
        return body_of(get("/zirirave/dispense?patientId=" + patient_id(),
                           m_pharmacist))["data"][0]["items"][0];
    }
    // An empty token stands for the pharmacist, because a default argument cannot name a member of
    // the fixture.
    httplib::Result give_back(const Json& body, const std::string& token = "") {
        return post("/zirirave/returns", body, token.empty() ? m_pharmacist : token);
    }
    // The default price of 0.01 matches no batch price used here, so a credit worked out from it
    // would show up in the totals.
    static Json line(const std::string& batch, int quantity, double price = 0.01) {
        return {{"inventoryId", batch}, {"quantity", quantity}, {"unitPrice", price}};
    }
};

TEST_F(ReturnsTest, APatientReturnsAtMostWhatWasSoldToThemAtTheBatchPrice) {
    const std::string batch = add_batch("Mox", 10, 800);
    ASSERT_EQ(
        post("/zirirave/dispense",
             {{"patientId", patient_id()}, {"items", {{{"inventoryId", batch}, {"quantity", 5}}}}},
             m_pharmacist)
            ->status,
        201);
    EXPECT_EQ(stock_of(batch), 5);

    // A client-sent price is not believed: 3 units credit 3 × 8.00.
    const auto first = give_back(
        {{"patientId", patient_id()}, {"reason", "Allergy"}, {"items", {line(batch, 3, 999)}}});
    ASSERT_EQ(first->status, 201) << first->body;
    // At the price sent, 999, the credit would have been 2997.00.
    EXPECT_DOUBLE_EQ(body_of(first)["total_credit"].get<double>(), 24.0);
    EXPECT_EQ(stock_of(batch), 8);

    // 2 are left to return; two lines of 2 in one request, or 3 later, pass the cap.
    for (const Json& items : {Json{line(batch, 3)}, Json{line(batch, 2), line(batch, 2)}}) {
        const auto res =
            give_back({{"patientId", patient_id()}, {"reason", "Allergy"}, {"items", items}});
        // The two lines of 2 are each within what is left, but lines of the same batch are added
        // up: 4 is more than 2.
        EXPECT_EQ(res->status, 409) << items.dump();
    }
    // A refused request changes nothing, not even for its first line, which would have fitted
    // alone.
    EXPECT_EQ(stock_of(batch), 8);
    // Another patient bought none of it.
    EXPECT_EQ(
        give_back({{"patientId", patient_id(1)}, {"reason", "x"}, {"items", {line(batch, 1)}}})
            ->status,
        409);
    // Exactly the 2 left are accepted, so the cap is inclusive: 3 + 2 makes the 5 sold.
    EXPECT_EQ(give_back({{"patientId", patient_id()}, {"reason", "x"}, {"items", {line(batch, 2)}}})
                  ->status,
              201);

    const Json history =
        body_of(get("/zirirave/dispense?patientId=" + patient_id(), m_pharmacist))["data"];
    EXPECT_EQ(history[0]["items"][0]["returned_quantity"], 5);
    EXPECT_EQ(history[0]["items"][0]["returnable"], 0);
    // The table is counted without an id, so this relies on no other returns being in the
    // database. Refused returns are not logged.
    EXPECT_EQ(count("SELECT COUNT(*) AS n FROM audit_log WHERE action = 'drug_return.create'"), 2);
}

TEST_F(ReturnsTest, ChecksTheBodyTheBatchAndTheRole) {
    const std::string batch = add_batch("Crocin", 1);
    EXPECT_EQ(give_back({{"reason", ""}, {"items", {line(batch, 1)}}})->status, 400);
    EXPECT_EQ(give_back({{"reason", "Damaged"}, {"items", Json::array()}})->status, 400);
    EXPECT_EQ(give_back({{"reason", "Damaged"}, {"items", {line("", 1)}}})->status, 400);
    EXPECT_EQ(give_back({{"reason", "Damaged"}, {"items", {line("no-such-batch", 1)}}})->status,
              400);
    // Too large for any return, so it fails as a bad body with 400 before the batch is considered.
    // A quantity that is merely more than was sold, such as the 500 in the next test, gives 409.
    EXPECT_EQ(give_back({{"reason", "Damaged"}, {"items", {line(batch, 10000)}}})->status, 400);
    EXPECT_EQ(give_back({{"reason", "Damaged"}, {"items", {line(batch, 1)}}},
                        token_for("nurse@velkor.demo"))
                  ->status,
              403);
    // A standalone return names no patient, but the batch still caps it: nothing left it yet.
    EXPECT_EQ(give_back({{"reason", "Found on ward"}, {"items", {line(batch, 1)}}})->status, 409);
    // The same standalone return that was just refused passes once one unit has been sold, which
    // shows that only the sale was missing.
    sell(batch, 1, std::nullopt);
    const auto res = give_back({{"reason", "Found on ward"}, {"items", {line(batch, 1)}}});
    EXPECT_EQ(res->status, 201) << res->body;
    EXPECT_EQ(stock_of(batch), 1);
    EXPECT_EQ(count("SELECT COUNT(*) AS n FROM drug_returns WHERE returned_by = 'user-pharmacy'"),
              1);
}

TEST_F(ReturnsTest, ABatchTakesBackOnlyWhatLeftItAndHasNotComeBackByEitherPath) {
    const std::string batch = add_batch("Mox", 250, 900);
    sell(batch, 6, patient_id());
    sell(batch, 4, std::nullopt);

    // 500 standalone units into a batch that sold 10: refused, stock and credit unchanged.
    EXPECT_EQ(give_back({{"reason", "Bulk"}, {"items", {line(batch, 500)}}})->status, 409);
    // 250 less the 6 and 4 sold.
    EXPECT_EQ(stock_of(batch), 240);

    // 6 come back through the patient's log; the same units cannot come back again standalone.
    ASSERT_EQ(
        give_back({{"patientId", patient_id()}, {"reason", "Allergy"}, {"items", {line(batch, 6)}}})
            ->status,
        201);
    // 10 were sold and 6 are back, so the batch can take 4 more: 5 is refused and the 4 below
    // pass.
    EXPECT_EQ(give_back({{"reason", "Again"}, {"items", {line(batch, 5)}}})->status, 409);
    ASSERT_EQ(give_back({{"reason", "Walk-in"}, {"items", {line(batch, 4)}}})->status, 201);
    // Everything sold is back: neither path takes one more, not even split over two lines.
    EXPECT_EQ(give_back({{"reason", "x"}, {"items", {line(batch, 1)}}})->status, 409);
    EXPECT_EQ(stock_of(batch), 250);
    // 10 units at 900 paise, each credited once. The sum runs over the whole table, so it also
    // shows that refused returns left no credit.
    EXPECT_EQ(count("SELECT COALESCE(SUM(total_credit_paise), 0) AS n FROM drug_returns"), 9000);

    // Standalone returns first leave the patient's line with less that the batch can take.
    sell(batch, 3, patient_id());
    // The patient has bought 9 and returned 6, which alone would leave 3. But the batch has sold
    // 13 and taken back 12 with these 2, so only 1 can still come back. The smaller figure is the
    // one shown as returnable, and a return of 2 is refused.
    ASSERT_EQ(give_back({{"reason", "Found"}, {"items", {line(batch, 2)}}})->status, 201);
    EXPECT_EQ(newest_sale_line()["returnable"], 1);
    EXPECT_EQ(give_back({{"patientId", patient_id()}, {"reason", "x"}, {"items", {line(batch, 2)}}})
                  ->status,
              409);
}

TEST_F(ReturnsTest, CountersReturningAtOnceCannotPassWhatLeftTheBatch) {
    const std::string batch = add_batch("Crocin", 10, 100);
    // Looked up once before the threads start, so they share a plain string and do not each call
    // the fixture for it.
    const std::string patient = patient_id();
    sell(batch, 4, patient);
    std::atomic<int> accepted{0};
    std::vector<std::thread> counters;
    for (int i = 0; i < 6; ++i) {
        counters.emplace_back([&, i] {
            Json body{{"reason", "Counter " + std::to_string(i)}, {"items", {line(batch, 1)}}};
            // Even counters return for the patient and odd ones standalone. With 4 units sold and
            // six single returns, exactly 4 must pass in whatever mix, which needs one shared
            // limit for both paths.
            if (i % 2 == 0) body["patientId"] = patient;  // both paths race for the same units
            if (give_back(body)->status == 201) ++accepted;
        });
    }
    for (auto& t : counters) t.join();
    EXPECT_EQ(accepted, 4);
    // 6 were left after the sale and 4 came back; a fifth accepted return would show as 11.
    EXPECT_EQ(stock_of(batch), 10);
}

TEST_F(ReturnsTest, ALaterSaleOfABatchReturnedBeforeIsReturnableOnItsOwnLine) {
    const std::string batch = add_batch("Mox", 20, 500);
    // The sequence is 5 sold, 5 returned, then 3 sold from the same batch to the same patient.
    // Returns must stay with the sale they belong to, or the new line would look returned already.
    sell(batch, 5, patient_id());
    ASSERT_EQ(
        give_back({{"patientId", patient_id()}, {"reason", "Allergy"}, {"items", {line(batch, 5)}}})
            ->status,
        201);
    sell(batch, 3, patient_id());

    // The patient's lines of this batch, newest sale first (the demo may hold other sales).
    const Json sales =
        body_of(get("/zirirave/dispense?patientId=" + patient_id(), m_pharmacist))["data"];
    Json lines = Json::array();
    for (const auto& sale : sales) {
        for (const auto& item : sale["items"]) {
            if (item["inventory_id"] == batch) lines.push_back(item);
        }
    }
    // Checked before indexing: one line for each of the two sales, with the later one first.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["quantity"], 3);
    // The 5 units returned earlier count against the older line only, so all 3 of the new sale can
    // still come back.
    EXPECT_EQ(lines[0]["returned_quantity"], 0);
    EXPECT_EQ(lines[0]["returnable"], 3);
    EXPECT_EQ(lines[1]["returned_quantity"], 5);
    EXPECT_EQ(lines[1]["returnable"], 0);

    ASSERT_EQ(
        give_back({{"patientId", patient_id()}, {"reason", "Unused"}, {"items", {line(batch, 3)}}})
            ->status,
        201);
    // This batch was the patient's last purchase, so the helper reads the line of 3, now fully
    // returned.
    EXPECT_EQ(newest_sale_line()["returnable"], 0);
    // Both sales have come back in full: 20 - 5 + 5 - 3 + 3.
    EXPECT_EQ(stock_of(batch), 20);
}

}  // namespace
}  // namespace velkor::testing
