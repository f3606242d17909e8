// The drug catalogue, manual stock and the stock alerts.
#include "db/money.hpp"
#include "support/pharmacy_fixture.hpp"

namespace velkor::testing {
namespace {

class InventoryTest : public PharmacyTest {
  protected:
    // A body the endpoint accepts, so a test can spoil one field and know what caused the refusal.
    // The reorder level of 500 is there to be ignored: the answer is expected to carry 10.
    Json stock_body() {
        return {{"drugCatalogId", drug_id("Mox")},
                {"batchNumber", "B2026-X"},
                {"expiryDate", "2099-01-31"},
                {"quantity", 25},
                {"unitPrice", 12.5},
                {"locationBin", "Rack A-12"},
                {"reorderLevel", 500}};
    }
};

TEST_F(InventoryTest, OnlyAdministratorsWriteTheCatalogue) {
    const std::string admin = token_for("admin@velkor.demo");
    const Json drug{{"name", "Ivermectin-12"},
                    {"generic_name", "Ivermectin"},
                    {"schedule", "H"},
                    {"is_active", true}};
    EXPECT_EQ(post("/api/v1/drug-catalog", drug, m_pharmacist)->status, 403);
    const auto created = post("/api/v1/drug-catalog", drug, admin);
    // ASSERT rather than EXPECT, because the next line reads the id out of the answer and the rest
    // of the test works on that id.
    ASSERT_EQ(created->status, 201) << created->body;
    const std::string id = body_of(created)["data"]["id"];
    EXPECT_EQ(patch("/api/v1/drug-catalog/" + id, {{"is_active", false}}, m_pharmacist)->status,
              403);
    EXPECT_EQ(patch("/api/v1/drug-catalog/" + id, {{"schedule", "Z"}}, admin)->status, 400);
    EXPECT_EQ(patch("/api/v1/drug-catalog/" + id, {{"is_active", false}}, admin)->status, 200);
    EXPECT_EQ(patch("/api/v1/drug-catalog/missing", {{"is_active", false}}, admin)->status, 404);

    // The drug was switched off above, yet the catalogue still lists it, with its flag false. The
    // size is asserted first because the next line indexes the list, so the search must match this
    // one drug and no seeded one.
    const Json list = body_of(get("/api/v1/drug-catalog?_limit=100&q=iverm", admin))["data"];
    ASSERT_EQ(list.size(), 1U);
    EXPECT_EQ(list[0]["is_active"], false);
    // The pharmacist's own search leaves out the drug that is no longer active, though the same
    // text finds it in the catalogue.
    EXPECT_EQ(body_of(get("/dirirar/drugs/search?q=iverm", m_pharmacist))["data"].size(), 0U);
    EXPECT_EQ(body_of(get("/api/v1/drug-catalog?_limit=3", admin))["data"].size(), 3U);
    // One row for the creation and one for the accepted switch-off. The 403 and the 400 on this id
    // leave no row.
    EXPECT_EQ(count("SELECT COUNT(*) AS n FROM audit_log WHERE entity_id = ?", {id}), 2);
}

TEST_F(InventoryTest, AddsWholeUnitsAtAPriceWithAFutureExpiry) {
    const auto res = post("/zirirave/inventory", stock_body(), m_pharmacist);
    ASSERT_EQ(res->status, 201) << res->body;
    const Json batch = body_of(res)["data"];
    EXPECT_EQ(batch["quantity_in_stock"], 25);
    EXPECT_EQ(batch["reorder_level"], 10);  // manual stock always watches for 10
    EXPECT_EQ(batch["unit_price"], 12.5);
    EXPECT_EQ(batch["schedule_class"], "H");

    const std::string today = facility_today();
    struct Case {
        const char* field;
        Json value;
    };
    // Each case replaces one field of an otherwise valid body, so the 400 belongs to that field.
    // Quantities must be whole numbers, not text, and above zero. A price may come as text but not
    // with three decimals. The expiry must be later than the facility's today, so today itself is
    // refused, as is a date that is not written year first. A batch number of spaces counts as
    // missing.
    for (const Case& c : {Case{"quantity", 0}, Case{"quantity", 2.5}, Case{"quantity", "3"},
                          Case{"unitPrice", 0}, Case{"unitPrice", -1}, Case{"unitPrice", "1.234"},
                          Case{"unitPrice", "abc"}, Case{"expiryDate", today},
                          Case{"expiryDate", "2020-01-01"}, Case{"expiryDate", "31/01/2099"},
                          Case{"batchNumber", "  "}, Case{"drugCatalogId", "no-such-drug"}}) {
        Json body = stock_body();
        body[c.field] = c.value;
        EXPECT_EQ(post("/zirirave/inventory", body, m_pharmacist)->status, 400)
            << c.field << '=' << c.value.dump();
    }
    EXPECT_EQ(post("/zirirave/inventory", stock_body(), token_for("doctor@velkor.demo"))->status,
              403);
    // The same batch number again for the drug is refused with the reason; another drug may
    // carry it.
    const auto twice = post("/zirirave/inventory", stock_body(), m_pharmacist);
    EXPECT_EQ(twice->status, 409);
    EXPECT_EQ(body_of(twice)["error"],
              "Batch B2026-X of Mox is already booked (expiry 2099-01-31, 25 in stock)");
    // Batch numbers are unique per drug, not across the whole stock: the same body under another
    // drug id is booked.
    Json other = stock_body();
    other["drugCatalogId"] = drug_id("Crocin");
    EXPECT_EQ(post("/zirirave/inventory", other, m_pharmacist)->status, 201);
}

TEST_F(InventoryTest, StockAnswersCarryTheFacilitysDay) {
    const std::string today = facility_today();
    for (const char* path :
         {"/zirirave/inventory", "/zirirave/alerts/expiry", "/zirirave/schedule-register"}) {
        // The day stands beside "data" at the top of the answer, not inside it.
        EXPECT_EQ(body_of(get(path, m_pharmacist))["facility_today"], today) << path;
    }
}

TEST_F(InventoryTest, TheWardsDrugSearchCanKeepToDrugsInUse) {
    const std::string admin = token_for("admin@velkor.demo");
    ASSERT_EQ(post("/api/v1/drug-catalog", {{"name", "Moxclav Old"}, {"is_active", false}}, admin)
                  ->status,
              201);
    const auto names = [&](const std::string& path) {
        std::vector<std::string> out;
        // The answer is kept in a named variable because the loop below walks a reference into it;
        // looping straight over body_of(...)["data"] would leave that reference pointing into a
        // destroyed temporary.
        const Json body = body_of(get(path, token_for("nurse@velkor.demo")));
        for (const auto& d : body["data"]) {
            out.push_back(d["name"]);
        }
        return out;
    };
    // Finding the drug without the filter comes first. It shows that the drug exists and fits
    // within the limit of 10, so its absence from the second list is the filter's doing.
    const auto all = names("/api/v1/drug-catalog?q=moxclav&limit=10");
    EXPECT_NE(std::find(all.begin(), all.end(), "Moxclav Old"), all.end());
    const auto in_use = names("/api/v1/drug-catalog?is_active=true&q=moxclav&limit=10");
    EXPECT_EQ(std::find(in_use.begin(), in_use.end(), "Moxclav Old"), in_use.end());
    // A flag that is neither true nor false is refused, not read as "no filter".
    EXPECT_EQ(get("/api/v1/drug-catalog?is_active=maybe", admin)->status, 400);
}

TEST_F(InventoryTest, ListsByDrugThenExpiryAndAlertsOnExpiredExpiringAndLowStock) {
    const std::string today = facility_today();
    // The three batches are added latest expiry first, the reverse of the order the list must
    // give, so insertion order cannot pass for sorting. The last one expires today and counts as
    // expired already.
    const std::string late = add_batch("Telma", 50, 1100, "2099-12-31");
    const std::string early = add_batch("Telma", 5, 1100, "2098-01-01");
    const std::string expired = add_batch("Telma", 7, 1100, today);

    const Json inventory = body_of(get("/zirirave/inventory", m_pharmacist))["data"];
    std::vector<std::string> telma;
    std::string previous;
    for (const auto& b : inventory) {
        const std::string name = b["drug_name"];
        // Names are compared without regard to case, as the list is sorted. The first row has no
        // predecessor, so it compares as equal.
        EXPECT_LE(previous.empty() ? 0 : strcasecmp(previous.c_str(), name.c_str()), 0);
        previous = name;
        // Only this test's batches are collected; seeded ones may stand between them without
        // upsetting the check.
        if (b["id"] == late || b["id"] == early || b["id"] == expired) telma.push_back(b["id"]);
    }
    EXPECT_EQ(telma, (std::vector<std::string>{expired, early, late}));

    const Json alerts = body_of(get("/zirirave/alerts/expiry", m_pharmacist))["data"];
    bool expired_listed = false;
    std::string last_expiry;
    for (const auto& b : alerts["expiring"]) {
        // Dates written as year-month-day sort as text in calendar order, and the empty starting
        // value sorts before any of them.
        EXPECT_GE(b["expiry_date"].get<std::string>(), last_expiry);  // earliest first
        last_expiry = b["expiry_date"];
        expired_listed = expired_listed || b["id"] == expired;
    }
    EXPECT_TRUE(expired_listed);
    bool low_listed = false;
    for (const auto& b : alerts["low_stock"]) {
        EXPECT_LE(b["quantity_in_stock"].get<int>(), b["reorder_level"].get<int>());
        EXPECT_NE(b["id"], expired);  // expired stock is an expiry matter, not a reorder one
        low_listed = low_listed || b["id"] == early;
    }
    EXPECT_TRUE(low_listed);
    EXPECT_GE(alerts["expiring_within_30_days"].get<int>(), 1);  // seeded batches
    EXPECT_EQ(get("/zirirave/alerts/expiry", token_for("reception@velkor.demo"))->status, 403);
}

TEST_F(InventoryTest, TheStockListGivesABatchAsItsEntryAnsweredIt) {
    // The list is written straight from the rows: quotes, a backslash and text beyond ASCII
    // in a batch, a price of odd paise.
    Json body = stock_body();
    // After C++ escaping the batch number is Q"7\B, so both the quote and the backslash have to be
    // escaped again in the JSON.
    body["batchNumber"] = "Q\"7\\B";
    body["locationBin"] = "Rack \u201CA\u201D \u2013 \u0930\u0948\u0915";
    body["unitPrice"] = "1234.05";
    const auto res = post("/zirirave/inventory", body, m_pharmacist);
    ASSERT_EQ(res->status, 201) << res->body;
    const Json created = body_of(res)["data"];
    // Stays null if the batch is not in the list, and the comparison with the created object then
    // fails.
    Json listed;
    const Json inventory = body_of(get("/zirirave/inventory", m_pharmacist))["data"];
    for (const auto& batch : inventory) {
        if (batch["id"] == created["id"]) listed = batch;
    }
    // Compares the whole object, so a field missing, added or written differently in either answer
    // fails the test.
    EXPECT_EQ(listed, created);
    EXPECT_EQ(listed["unit_price"], 1234.05);
}

TEST(StockListRupees, AreWrittenAsTheJsonLibraryWritesThem) {
    // Single values on both sides of 10^12 paise, one of them negative, and one far above it.
    std::vector<std::int64_t> amounts{-1'000'000'000'001LL, 999'999'999'999LL, 1'000'000'000'000LL,
                                      123'456'789'012'345LL};
    // From -10.00 to 2000.00 rupees without a gap, which covers zero, both signs and every
    // two-digit paise ending.
    for (std::int64_t paise = -1000; paise <= 200'000; ++paise) amounts.push_back(paise);
    for (std::int64_t paise = 9'999'000'000LL; paise <= 10'000'000'000LL; ++paise) {
        amounts.push_back(paise);  // up to ten crore rupees, the highest price
    }
    for (const std::int64_t paise : amounts) {
        // A fresh string for each amount, since append_rupees adds to what is already there.
        std::string text;
        db::append_rupees(text, paise);
        // The text must match character for character. ASSERT stops at the first amount that
        // differs, where EXPECT could report over a million.
        ASSERT_EQ(text, Json(db::rupees(paise)).dump()) << paise;
    }
}

}  // namespace
}  // namespace velkor::testing
