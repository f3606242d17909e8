// The drug search the doctor's desk and the pharmacy screens read.
#include "support/test_server.hpp"

namespace velkor::testing {
namespace {

// Queries the drug search over HTTP and checks matching, stock figures, literal handling of the
// text and access by role. Its helper signs in on each call and returns the parsed body without
// checking the status, so tests of refusals call get() directly.
class DrugSearchTest : public ApiTest {
  protected:
    Json search(const std::string& query, const std::string& user = "doctor@velkor.demo") {
        return body_of(get("/dirirar/drugs/search?" + query, token_for(user)));
    }
};

TEST_F(DrugSearchTest, MatchesBrandOrGenericNameWithStockOnHand) {
    const Json answer = search("q=paracet");
    ASSERT_EQ(answer["drugs"].size(), 2U);
    EXPECT_EQ(answer["data"], answer["drugs"]);  // both shapes carry the same records
    const Json crocin = answer["drugs"][0];
    EXPECT_EQ(crocin["name"], "Crocin");
    EXPECT_EQ(crocin["form"], "Tablet");
    EXPECT_EQ(crocin["standard_doses"][0]["strength"], "500mg");
    EXPECT_EQ(crocin["stock"], 400);
    EXPECT_EQ(search("q=azith")["drugs"][0]["stock"], 0);
    EXPECT_EQ(search("q=a&limit=3")["drugs"].size(), 3U);
}

TEST_F(DrugSearchTest, ExpiredBatchesAreNotStock) {
    // Expiring Crocin's batches brings its stock from the 400 seen above to 0, while the drug
    // itself must still be found.
    m_server->database().connection().run(
        "UPDATE stock_batches SET expiry_date = '2020-01-01' WHERE drug_catalog_id ="
        " (SELECT id FROM drug_catalog WHERE name = 'Crocin')");
    EXPECT_EQ(search("q=crocin")["drugs"][0]["stock"], 0);
}

TEST_F(DrugSearchTest, TakesTheTextLiterallyAndChecksTheRole) {
    // The first query decodes to a percent sign and the last to a quote followed by OR 1=1--. As
    // SQL wildcards, % and _ would match many names, so zero results show they are taken as plain
    // characters.
    for (const std::string query : {"q=%25", "q=_", "q=", "q=%27%20OR%201%3D1--"}) {
        EXPECT_EQ(search(query)["drugs"].size(), 0U) << query;
    }
    EXPECT_EQ(get("/dirirar/drugs/search?q=para", token_for())->status, 403);
    EXPECT_EQ(get("/dirirar/drugs/search?q=para&limit=x", token_for("doctor@velkor.demo"))->status,
              400);
}

}  // namespace
}  // namespace velkor::testing
