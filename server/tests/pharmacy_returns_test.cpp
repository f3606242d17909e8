// Returns put units back into their batch and credit them at the batch's price.
#include "support/pharmacy_fixture.hpp"

namespace velkor::testing {
namespace {

// Follows units back into their batch by two routes: a patient's return, capped by what was
// dispensed to that patient, and a standalone return with no patient. After accepted and refused
// requests the tests read the batch's stock again, so a refusal must leave it unchanged.
class ReturnsTest : public PharmacyTest {
  protected:
    // An empty token stands for the pharmacist, because a non-static member cannot be a default
    // argument.
    httplib::Result give_back(const Json& body, const std::string& token = "") {
        return post("/zirirave/returns", body, token.empty() ? m_pharmacist : token);
    }
    // The default price of 0.01 differs from the 8.00 batch price used below, so a credit worked
    // out from the client's figure would show.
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
    EXPECT_DOUBLE_EQ(body_of(first)["total_credit"].get<double>(), 24.0);
    EXPECT_EQ(stock_of(batch), 8);

    // 2 are left to return; two lines of 2 in one request, or 3 later, pass the cap.
    for (const Json& items : {Json{line(batch, 3)}, Json{line(batch, 2), line(batch, 2)}}) {
        const auto res =
            give_back({{"patientId", patient_id()}, {"reason", "Allergy"}, {"items", items}});
        EXPECT_EQ(res->status, 409) << items.dump();
    }
    // In the two-line request the first line of 2 would fit alone, yet no stock moves: a return is
    // applied whole or not at all.
    EXPECT_EQ(stock_of(batch), 8);
    // Another patient bought none of it.
    EXPECT_EQ(
        give_back({{"patientId", patient_id(1)}, {"reason", "x"}, {"items", {line(batch, 1)}}})
            ->status,
        409);
    // 3 + 2 uses up the 5 sold, and the history below reports both returns summed on the one
    // dispensed item.
    EXPECT_EQ(give_back({{"patientId", patient_id()}, {"reason", "x"}, {"items", {line(batch, 2)}}})
                  ->status,
              201);

    const Json history =
        body_of(get("/zirirave/dispense?patientId=" + patient_id(), m_pharmacist))["data"];
    EXPECT_EQ(history[0]["items"][0]["returned_quantity"], 5);
    EXPECT_EQ(count("SELECT COUNT(*) AS n FROM audit_log WHERE action = 'drug_return.create'"), 2);
}

TEST_F(ReturnsTest, ChecksTheBodyTheBatchAndTheRole) {
    const std::string batch = add_batch("Crocin", 1);
    EXPECT_EQ(give_back({{"reason", ""}, {"items", {line(batch, 1)}}})->status, 400);
    EXPECT_EQ(give_back({{"reason", "Damaged"}, {"items", Json::array()}})->status, 400);
    EXPECT_EQ(give_back({{"reason", "Damaged"}, {"items", {line("", 1)}}})->status, 400);
    EXPECT_EQ(give_back({{"reason", "Damaged"}, {"items", {line("no-such-batch", 1)}}})->status,
              400);
    // No patient is named, so no sale limits this; the quantity itself is refused as out of range.
    EXPECT_EQ(give_back({{"reason", "Damaged"}, {"items", {line(batch, 10000)}}})->status, 400);
    EXPECT_EQ(give_back({{"reason", "Damaged"}, {"items", {line(batch, 1)}}},
                        token_for("nurse@velkor.demo"))
                  ->status,
              403);
    // A standalone return names no patient and has no sale to cap it.
    const auto res = give_back({{"reason", "Found on ward"}, {"items", {line(batch, 4)}}});
    EXPECT_EQ(res->status, 201) << res->body;
    // The batch started with 1 unit, so a standalone return may lift it above its opening stock: 1
    // + 4 = 5.
    EXPECT_EQ(stock_of(batch), 5);
    EXPECT_EQ(count("SELECT COUNT(*) AS n FROM drug_returns WHERE returned_by = 'user-pharmacy'"),
              1);
}

}  // namespace
}  // namespace velkor::testing
