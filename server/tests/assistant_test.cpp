// The desk's assistant: prescription suggestions from the facility's treatment protocols, and
// the health answer that tells the desk what it may offer (dictation: transcription_test).
#include "assistant/rx_suggestion.hpp"
#include "support/test_server.hpp"

namespace velkor::testing {
namespace {

class AssistantTest : public ApiTest {
  protected:
    Json suggest(const Json& body, const std::string& token) {
        const auto res = post("/ai/suggest-rx", body, token);
        EXPECT_EQ(res->status, 200) << res->body;
        return body_of(res)["suggestion"];
    }
    static std::vector<std::string> drugs(const Json& suggestion) {
        std::vector<std::string> names;
        for (const auto& item : suggestion["items"]) names.push_back(item["drugName"]);
        return names;
    }
};

TEST_F(AssistantTest, SuggestsTheProtocolLinesOfTheDiagnosis) {
    const std::string doctor = token_for("doctor@velkor.demo");
    const Json health = body_of(get("/ai/health", doctor));
    EXPECT_EQ(health["available"], true);
    EXPECT_EQ(health["suggest"], true);

    struct Case {
        std::string complaint;
        std::string diagnosis;
        std::vector<std::string> drugs;
    };
    const Case cases[] = {
        // A written code wins over words, and a category covers its sub-codes.
        {"", "<p>Acute otitis media (<strong>H66.9</strong>)</p>", {"Augmentin", "Dolo 650"}},
        {"<p>fever</p>", "<p>j02.9 with sore throat</p>", {"Mox", "Crocin"}},
        // Words of the diagnosis, as whole words, after markup and entities are removed.
        {"", "<p>Essential&nbsp;Hypertension</p>", {"Telma", "Amlong"}},
        {"", "<p>hypertensionx</p>", {}},
        // Two conditions: each protocol's lines once, a drug named twice kept once.
        {"", "<p>Otitis media; fever</p>", {"Augmentin", "Dolo 650"}},
        // Nothing in the diagnosis: the complaint is read.
        {"<p>Loose stools since morning</p>", "<p>?</p>", {"Metrogyl", "Emeset"}},
        {"", "", {}},
    };
    for (const auto& c : cases) {
        const Json suggestion =
            suggest({{"chiefComplaint", c.complaint}, {"diagnosis", c.diagnosis}}, doctor);
        EXPECT_EQ(drugs(suggestion), c.drugs) << c.diagnosis;
    }

    const Json line = suggest({{"diagnosis", "E11.9"}}, doctor)["items"][0];
    EXPECT_EQ(line, (Json{{"drugName", "Glycomet"},
                          {"dosage", "500mg"},
                          {"frequency", "1-0-1"},
                          {"duration", "30 Days"},
                          {"instructions", "After meals"},
                          {"protocol", "E11"}}));
    EXPECT_EQ(suggest({{"diagnosis", "E11.9"}}, doctor)["protocols"][0]["by"], "code");
}

TEST_F(AssistantTest, RefusesWhatItCannotRead) {
    const std::string doctor = token_for("doctor@velkor.demo");
    EXPECT_EQ(post("/ai/suggest-rx", {{"diagnosis", 5}}, doctor)->status, 400);
    EXPECT_EQ(post("/ai/suggest-rx", {{"diagnosis", std::string(200'001, 'a')}}, doctor)->status,
              400);
    EXPECT_EQ(post("/ai/suggest-rx", {{"diagnosis", "I10"}}, token_for())->status, 403);

    // A facility without protocols offers no suggestions.
    m_server->database().connection().exec(
        "DELETE FROM rx_protocol_lines; DELETE FROM rx_protocols;");
    EXPECT_EQ(body_of(get("/ai/health", doctor))["suggest"], false);
    EXPECT_TRUE(suggest({{"diagnosis", "I10"}}, doctor)["items"].empty());
}

TEST(RxSuggestionText, CodesAndPlainText) {
    using assistant::icd10_codes;
    using assistant::plain_text;
    EXPECT_EQ(plain_text("<p>A&amp;B</p><p>  Otitis\n<b>Media</b></p>"), "a&b otitis media");
    EXPECT_EQ(icd10_codes("h66.9, I10 and i10; not B12x or 1J02"),
              (std::vector<std::string>{"H66.9", "I10"}));
}

}  // namespace
}  // namespace velkor::testing
