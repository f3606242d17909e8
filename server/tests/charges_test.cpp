// The in-patient charge catalogue.
#include "support/admin_calls.hpp"

namespace velkor::testing {
namespace {

// Checks what the in-patient charge catalogue accepts, through creation, editing and the filtered
// list. The single test builds on its own steps: the item created last in the table is the one it
// later looks up and edits.
class ChargesTest : public AdminApiTest {};

Json item(const std::string& code, const Json& price = 100) {
    return {{"item_code", code},
            {"item_name", "Dressing"},
            {"charge_type", "PROCEDURE"},
            {"default_price", price},
            {"is_active", true}};
}

TEST_F(ChargesTest, CatalogueRefusesWhatWouldBreakABill) {
    const std::string token = admin();
    EXPECT_EQ(
        post("/api/v1/ipd-charge-catalog", item("NEW-1"), token_for("doctor@velkor.demo"))->status,
        403);
    // The accepted row has to be last: the rows before it use the same code NEW-1, and its 201
    // shows that they stored nothing.
    const std::vector<std::pair<Json, int>> cases = {
        {item(""), 400},
        {item("   "), 400},
        {item("NEW-1", -1), 400},
        {item("NEW-1", "1,000"), 400},
        {[] {
             Json b = item("NEW-1");
             b["item_name"] = "";
             return b;
         }(),
         400},
        {[] {
             Json b = item("NEW-1");
             b["charge_type"] = "FOOD";
             return b;
         }(),
         400},
        {item("proc-dress"), 409},  // the demo's PROC-DRESS, in another case
        {item("NEW-1", "1200.50"), 201},
    };
    for (const auto& [body, status] : cases) {
        EXPECT_EQ(post("/api/v1/ipd-charge-catalog", body, token)->status, status) << body;
    }
    // The price was sent as the text "1200.50" and is logged as the number 1200.5.
    const Json entry = newest_audit(token);
    EXPECT_EQ(entry["action"], "charge_item.create");
    EXPECT_EQ(entry["details"]["default_price"], 1200.5);

    const Json list = body_of(get("/api/v1/ipd-charge-catalog", token));
    std::string id;
    for (const auto& i : list["data"]) {
        if (i["item_code"] == "NEW-1") id = i["id"];
    }
    ASSERT_FALSE(id.empty());
    // Editing may not take over a code that another item already has.
    EXPECT_EQ(patch("/api/v1/ipd-charge-catalog/" + id, item("PROC-DRESS"), token)->status, 409);
    // A price of 0 is allowed, whereas -1 is refused above.
    Json off = item("NEW-1", 0);
    off["is_active"] = false;
    ASSERT_EQ(patch("/api/v1/ipd-charge-catalog/" + id, off, token)->status, 200);
    // Expects this item alone, so no other item may be inactive.
    EXPECT_EQ(body_of(get("/api/v1/ipd-charge-catalog?is_active=false", token))["data"].size(), 1u);
}

}  // namespace
}  // namespace velkor::testing
