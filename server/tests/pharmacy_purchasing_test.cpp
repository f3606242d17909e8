// Suppliers, purchase orders and receiving them into stock batches.
#include <atomic>
#include <thread>
#include <vector>

#include "support/pharmacy_fixture.hpp"

namespace velkor::testing {
namespace {

class PurchasingTest : public PharmacyTest {
  protected:
    // Takes the first supplier by name with the wanted flag. The row is read without a check, so
    // the database must hold at least one active supplier and, for supplier(false), one inactive.
    std::string supplier(bool active = true) {
        return sql()
            .query_one("SELECT id FROM suppliers WHERE is_active = ? ORDER BY name LIMIT 1",
                       {static_cast<std::int64_t>(active ? 1 : 0)})
            ->at("id")
            .get<std::string>();
    }
    // Raises an order with a single line at 7.50, so the default 10 units total 75.00. The number
    // must be new for each call, as a repeated one is answered with 409. The status is checked
    // with EXPECT because ASSERT returns without a value and cannot be used in a function that
    // returns Json.
    Json raise(const std::string& number, int quantity = 10) {
        const auto res = post("/zirirave/purchase",
                              {{"supplierId", supplier()},
                               {"supplierName", "ignored"},
                               {"poNumber", number},
                               {"items",
                                {{{"drugCatalogId", drug_id("Mox")},
                                  {"quantity", quantity},
                                  {"unitPrice", "7.50"}}}}},
                              m_pharmacist);
        EXPECT_EQ(res->status, 201) << res->body;
        return body_of(res)["data"];
    }
    // Sends one receipt line and hands back the raw result without checking it, because many
    // callers expect a refusal. A caller that books more than one receipt for the drug must pass
    // its own batch numbers, or the second is refused as a duplicate.
    httplib::Result receive(const std::string& po, const std::string& item, int quantity,
                            const std::string& batch = "RCV-1") {
        return patch("/zirirave/purchase/" + po + "/receive",
                     {{"lines",
                       {{{"poItemId", item},
                         {"batchNumber", batch},
                         {"expiryDate", "2099-06-30"},
                         {"quantityReceived", quantity}}}}},
                     m_pharmacist);
    }
};

TEST_F(PurchasingTest, ReceivesPartThenTheRestIntoBatchesAndNeverMoreThanOrdered) {
    const Json order = raise("PO/TEST/001");
    EXPECT_EQ(order["status"], "PENDING");
    EXPECT_DOUBLE_EQ(order["total_amount"].get<double>(), 75.0);
    const std::string po = order["id"];
    const std::string item = order["items"][0]["po_item_id"];

    // 4 of the 10 ordered arrive, which leaves the order PARTIAL with 6 open. The next receipt of
    // 7 is refused whole, not cut down to 6, since the 6 that follow still fit.
    const auto part = receive(po, item, 4, "RCV-A");
    ASSERT_EQ(part->status, 200) << part->body;
    EXPECT_EQ(body_of(part)["data"]["status"], "PARTIAL");
    EXPECT_EQ(receive(po, item, 7)->status, 409);  // 6 remain
    const auto rest = receive(po, item, 6, "RCV-B");
    ASSERT_EQ(rest->status, 200);
    EXPECT_EQ(body_of(rest)["data"]["status"], "RECEIVED");
    // Nothing is open once 4 + 6 = 10 have arrived, so even a single unit is refused.
    EXPECT_EQ(receive(po, item, 1)->status, 409);

    const Json detail = body_of(get("/zirirave/purchase/" + po, m_pharmacist))["data"];
    EXPECT_EQ(detail["items"][0]["quantity_received"], 10);
    // The receipts carry no price. Both batches hold 750 paise because it is taken from the order
    // line's 7.50.
    EXPECT_EQ(count("SELECT COUNT(*) AS n FROM stock_batches WHERE batch_number IN"
                    " ('RCV-A', 'RCV-B') AND unit_price_paise = 750"),
              2);
    EXPECT_EQ(count("SELECT SUM(quantity_in_stock) AS n FROM stock_batches WHERE batch_number IN"
                    " ('RCV-A', 'RCV-B')"),
              10);
    // One row for each of the two accepted receipts; the two refused ones add none.
    EXPECT_EQ(count("SELECT COUNT(*) AS n FROM audit_log WHERE action = 'purchase_order.receive'"
                    " AND entity_id = ?",
                    {po}),
              2);
}

TEST_F(PurchasingTest, AReceiptCannotBookABatchNumberTheDrugAlreadyHas) {
    const Json order = raise("PO/TEST/DUP", 10);
    const std::string po = order["id"];
    const std::string item = order["items"][0]["po_item_id"];
    ASSERT_EQ(receive(po, item, 4, "LOT-7")->status, 200);
    // The number differs from the first only in case, and 4 more units would fit in the 6 still
    // open, so the refusal can only come from the batch number. The message gives it as first
    // booked, LOT-7.
    const auto again = receive(po, item, 4, "lot-7");
    EXPECT_EQ(again->status, 409);
    EXPECT_NE(
        body_of(again)["error"].get<std::string>().find("Batch LOT-7 of Mox is already booked"),
        std::string::npos)
        << again->body;
    // Still 4: the refused receipt has not been counted on the order line.
    EXPECT_EQ(count("SELECT quantity_received AS n FROM purchase_order_items WHERE id = ?", {item}),
              4);
}

// Six receipts of 4 compete for 10 units. Two fit, making 8, and a third would make 12, so exactly
// two must pass whichever threads come first. If the open quantity were read and written in
// separate steps, more could slip through.
TEST_F(PurchasingTest, CountersReceivingAtOnceCannotPassTheQuantityOrdered) {
    const Json order = raise("PO/TEST/002", 10);
    const std::string po = order["id"];
    const std::string item = order["items"][0]["po_item_id"];
    std::atomic<int> accepted{0};
    std::vector<std::thread> counters;
    for (int i = 0; i < 6; ++i) {
        // The index is captured by value because the loop goes on changing it while the thread
        // runs. Everything else is captured by reference and outlives the threads, which are
        // joined below.
        counters.emplace_back([&, i] {
            // Every thread uses its own batch number, so a refusal here comes from the quantity
            // and not from a duplicate batch.
            if (receive(po, item, 4, "PAR-" + std::to_string(i))->status == 200) ++accepted;
        });
    }
    // All threads must have finished before the counter and the tables are read.
    for (auto& t : counters) t.join();
    EXPECT_EQ(accepted, 2);
    EXPECT_EQ(count("SELECT quantity_received AS n FROM purchase_order_items WHERE id = ?", {item}),
              8);
    // The refused receipts leave no batch behind: two batches for the 8 units received.
    EXPECT_EQ(count("SELECT COUNT(*) AS n FROM stock_batches WHERE batch_number LIKE 'PAR-%'"), 2);
}

TEST_F(PurchasingTest, ChecksOrdersAndReceiptsBeforeWriting) {
    const Json order = raise("PO/TEST/003");
    // A valid order except for its number, which the order above already uses. That is a conflict,
    // 409, while the faulty bodies below are answered with 400.
    EXPECT_EQ(
        post("/zirirave/purchase",
             {{"supplierId", supplier()},
              {"poNumber", "PO/TEST/003"},
              {"items", {{{"drugCatalogId", drug_id("Mox")}, {"quantity", 1}, {"unitPrice", 1}}}}},
             m_pharmacist)
            ->status,
        409);
    // A line with nothing wrong in it, so that the first two bodies below fail on the supplier and
    // on the order number alone.
    const Json good_line{{"drugCatalogId", drug_id("Mox")}, {"quantity", 1}, {"unitPrice", 1}};
    // In turn: an inactive supplier, a blank order number, no lines, a price of zero and an
    // unknown drug.
    for (const Json& bad : {
             Json{{"supplierId", supplier(false)}, {"poNumber", "N1"}, {"items", {good_line}}},
             Json{{"supplierId", supplier()}, {"poNumber", " "}, {"items", {good_line}}},
             Json{{"supplierId", supplier()}, {"poNumber", "N2"}, {"items", Json::array()}},
             Json{{"supplierId", supplier()},
                  {"poNumber", "N3"},
                  {"items",
                   {{{"drugCatalogId", drug_id("Mox")}, {"quantity", 1}, {"unitPrice", 0}}}}},
             Json{{"supplierId", supplier()},
                  {"poNumber", "N4"},
                  {"items", {{{"drugCatalogId", "nope"}, {"quantity", 1}, {"unitPrice", 1}}}}},
         }) {
        EXPECT_EQ(post("/zirirave/purchase", bad, m_pharmacist)->status, 400) << bad.dump();
    }
    const std::string po = order["id"];
    const std::string item = order["items"][0]["po_item_id"];
    // The order still has all 10 units open, so no line fails on quantity left. In turn they have
    // no batch number, an expiry long past, a day that is not in the calendar (30 February), a
    // quantity of zero and a line id that does not belong to the order. The last is a 400, not a
    // 404, because the id comes in the body; an unknown order in the path gives the 404 further
    // down.
    for (const Json& line : {
             Json{{"poItemId", item},
                  {"batchNumber", ""},
                  {"expiryDate", "2099-01-01"},
                  {"quantityReceived", 1}},
             Json{{"poItemId", item},
                  {"batchNumber", "B"},
                  {"expiryDate", "2020-01-01"},
                  {"quantityReceived", 1}},
             Json{{"poItemId", item},
                  {"batchNumber", "B"},
                  {"expiryDate", "2099-02-30"},
                  {"quantityReceived", 1}},
             Json{{"poItemId", item},
                  {"batchNumber", "B"},
                  {"expiryDate", "2099-01-01"},
                  {"quantityReceived", 0}},
             Json{{"poItemId", "other-line"},
                  {"batchNumber", "B"},
                  {"expiryDate", "2099-01-01"},
                  {"quantityReceived", 1}},
         }) {
        EXPECT_EQ(patch("/zirirave/purchase/" + po + "/receive", {{"lines", {line}}}, m_pharmacist)
                      ->status,
                  400)
            << line.dump();
    }
    EXPECT_EQ(get("/zirirave/purchase/no-such-po", m_pharmacist)->status, 404);
}

TEST_F(PurchasingTest, AdministratorsKeepTheSupplierListAndInactiveOnesAreNotOffered) {
    const std::string admin = token_for("admin@velkor.demo");
    const Json fields{{"name", "Nashik Pharma"}, {"phone", "0253-2345678"}, {"gst_number", "27X"}};
    EXPECT_EQ(post("/zirirave/suppliers", fields, m_pharmacist)->status, 403);
    EXPECT_EQ(post("/zirirave/suppliers", {{"name", " "}}, admin)->status, 400);
    const auto created = post("/zirirave/suppliers", fields, admin);
    ASSERT_EQ(created->status, 201);
    const std::string id = body_of(created)["data"]["id"];
    // The supplier is switched off, not deleted, so it can still be listed on request and edited
    // below.
    EXPECT_EQ(patch("/zirirave/suppliers/" + id, {{"is_active", false}}, admin)->status, 200);

    auto names = [&](const std::string& path) {
        std::vector<std::string> out;
        const Json body = body_of(get(path, m_pharmacist));
        for (const auto& s : body["data"]) out.push_back(s["name"]);
        return out;
    };
    const auto offered = names("/zirirave/suppliers");
    const auto all = names("/zirirave/suppliers?include_inactive=true");
    // Exact names are counted, so the second check also shows that the supplier is listed once and
    // not twice. Both lists are read before the rename below, which would make this name
    // disappear.
    EXPECT_EQ(std::count(offered.begin(), offered.end(), "Nashik Pharma"), 0);
    EXPECT_EQ(std::count(all.begin(), all.end(), "Nashik Pharma"), 1);
    // An inactive supplier can still be renamed.
    EXPECT_EQ(put("/zirirave/suppliers/" + id, {{"name", "Nashik Pharma Pvt"}}, admin)->status,
              200);
    EXPECT_EQ(put("/zirirave/suppliers/nope", {{"name", "X"}}, admin)->status, 404);
    // Creation, switch-off and rename make three rows. The refused requests add none under this
    // id.
    EXPECT_EQ(count("SELECT COUNT(*) AS n FROM audit_log WHERE entity_id = ?", {id}), 3);
}

}  // namespace
}  // namespace velkor::testing
