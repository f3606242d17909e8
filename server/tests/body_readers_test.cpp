// The server's one set of body readers: control characters in text, placeholder years in dates
// and amounts finer than a paisa are refused on every route alike, with the field named.
#include "support/pharmacy_fixture.hpp"

namespace velkor::testing {
namespace {

// Supplies request bodies that pass as they stand, so that a test can spoil one field and know
// what caused the refusal.
class BodyReadersTest : public PharmacyTest {
  protected:
    Json stock_body() {
        return {{"drugCatalogId", drug_id("Mox")},
                {"batchNumber", "B2026-X"},
                {"expiryDate", "2099-01-31"},
                {"quantity", 25},
                {"unitPrice", 12.5}};
    }
    // The commission is passed as Json so that a case can send it either as a number or as text;
    // both forms have to follow the same rule.
    static Json voucher(const std::string& from, const std::string& to, const Json& commission) {
        return {{"referral_doctor_id", "refdoc-kulkarni"},
                {"period_from", from},
                {"period_to", to},
                {"gross_referral_value", 10000},
                {"commission_amount", commission},
                {"payment_mode", "NEFT"}};
    }
};

// One request that must be refused with a 400, and the field its error has to mention.
struct Refused {
    std::string what;
    std::string path;
    std::string token;  // which account: "reception", "pharmacy", "admin"
    Json body;
    std::string field;  // named in the error
};

TEST_F(BodyReadersTest, RefusesControlCharactersPlaceholderYearsAndFractionsOfAPaisa) {
    const std::map<std::string, std::string> tokens{
        {"reception", token_for("reception@velkor.demo")},
        {"pharmacy", m_pharmacist},
        {"admin", token_for("admin@velkor.demo")}};
    const Json patient{{"first_name", "Ravi"}, {"last_name", "Kumar"}, {"gender", "Male"}};
    // The body is taken by value, so every case gets its own changed copy and the shared base
    // stays valid.
    const auto with = [](Json body, const std::string& key, const Json& value) {
        body[key] = value;
        return body;
    };
    Json stock_line = stock_body();
    // The NUL case gives its length because a string built from the bare literal would end at Ra.
    // The bytes C2 85 are the UTF-8 form of U+0085, a control character outside ASCII that a check
    // for bytes below 0x20 would miss. A price of 12.505 is 1250.5 paise, and 1500.255 is
    // 150025.5, so neither is a whole number of paise.
    const std::vector<Refused> cases{
        {"NUL in a name", "/registration/patients", "reception",
         with(patient, "first_name", std::string("Ra\0vi", 5)), "first_name"},
        {"bell in a name", "/registration/patients", "reception", with(patient, "last_name", "K\a"),
         "last_name"},
        {"DEL in a name", "/registration/patients", "reception",
         with(patient, "last_name", "K\x7f"), "last_name"},
        {"C1 control in a name", "/registration/patients", "reception",
         with(patient, "last_name", "K\xc2\x85"), "last_name"},
        {"escape in a batch number", "/zirirave/inventory", "pharmacy",
         with(stock_body(), "batchNumber", "B\x1b[2J"), "batchNumber"},
        {"year 9999 in an expiry", "/zirirave/inventory", "pharmacy",
         with(stock_body(), "expiryDate", "9999-12-31"), "expiryDate"},
        {"three decimals as a number", "/zirirave/inventory", "pharmacy",
         with(stock_body(), "unitPrice", 12.505), "unitPrice"},
        {"year 0000 in a voucher period", "/referral/vouchers", "admin",
         voucher("0000-03-01", "2025-03-31", 500), "period"},
        {"year 9999 in a voucher period", "/referral/vouchers", "admin",
         voucher("2025-03-01", "9999-03-31", 500), "period"},
        {"a tenth of a paisa as text", "/referral/vouchers", "admin",
         voucher("2025-03-01", "2025-03-31", "1500.255"), "commission_amount"},
        {"a tenth of a paisa as a number", "/referral/vouchers", "admin",
         voucher("2025-03-01", "2025-03-31", 1500.255), "commission_amount"},
    };
    for (const auto& c : cases) {
        // Adds the case's description to any failure inside the loop, since all cases share the
        // same lines.
        SCOPED_TRACE(c.what);
        const auto res = post(c.path, c.body, tokens.at(c.token));
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 400) << res->body;
        const Json answer = body_of(res);
        ASSERT_TRUE(answer.contains("error")) << res->body;
        // A substring is enough, so period matches an error about either period_from or period_to.
        EXPECT_NE(answer["error"].get<std::string>().find(c.field), std::string::npos)
            << answer["error"];
    }
    // Nested fields are named by where they sit.
    const auto nested =
        post("/zirirave/dispense",
             {{"patientId", patient_id()},
              {"items", {{{"inventoryId", std::string("b\0", 2)}, {"quantity", 1}}}}},
             m_pharmacist);
    EXPECT_EQ(nested->status, 400);
    // The path counts list entries from zero, so the first item is items[0].
    EXPECT_EQ(body_of(nested)["details"]["field"], "items[0].inventoryId");

    // Tabs and line breaks are text as typed; two decimals and the last year allowed pass.
    EXPECT_EQ(post("/registration/patients", with(patient, "address", "12 MG Road\r\nPune\tMH"),
                   tokens.at("reception"))
                  ->status,
              201);
    Json fine = stock_body();
    // 12.34 has no exact binary form, yet it must pass as two decimals. A check that compared the
    // raw double without allowing for this could refuse ordinary prices.
    fine["unitPrice"] = 12.34;
    fine["expiryDate"] = "2199-12-31";
    const auto stored = post("/zirirave/inventory", fine, m_pharmacist);
    EXPECT_EQ(stored->status, 201) << stored->body;
    // Three decimals are written, but the last is a zero: 1500.250 is exactly 150025 paise.
    // Precision is judged by value, not by counting digits.
    EXPECT_EQ(post("/referral/vouchers", voucher("2025-03-01", "2025-03-31", "1500.250"),
                   tokens.at("admin"))
                  ->status,
              201);
}

}  // namespace
}  // namespace velkor::testing
