// The measurement seeding: the lists a hospital's screens read hold what it was asked to add, on
// the facility's day, and a restart with the same counts adds nothing.
#include "support/test_server.hpp"

namespace velkor::testing {
namespace {

class ScaleSeedTest : public ApiTest {
  protected:
    // What each list answers now.
    struct Counts {
        std::size_t waiting = 0, beds = 0, admitted = 0, batches = 0, invoices = 0, paid_today = 0,
                    lab_sales_today = 0, pending_orders = 0, worklist = 0;
    };

    Counts read() {
        const auto reception = token_for();
        const auto nurse = token_for("nurse@velkor.demo");
        const auto admin = token_for("admin@velkor.demo");
        const auto pharmacist = token_for("pharmacy@velkor.demo");
        const auto lab = token_for("lab@velkor.demo");
        Counts c;
        // Each answer is held first: a range over a member of a temporary would dangle.
        const Json queue = body_of(get("/opd/queue/dept-ent", reception));
        for (const auto& row : queue["queue"]) {
            c.waiting += row["visit_status"] == "WAITING" ? 1 : 0;
        }
        const Json map = body_of(get("/zuruvav/bed-map", nurse));
        for (const auto& ward : map["wards"]) {
            c.beds += ward["beds"].size();
        }
        c.admitted = body_of(get("/zuruvav/admissions", nurse)).size();
        c.batches = body_of(get("/zirirave/inventory", pharmacist))["data"].size();
        // The list answers a page at most; the table holds them all.
        c.invoices = static_cast<std::size_t>(
            m_server->database()
                .connection()
                .query_one("SELECT COUNT(*) AS n FROM invoices WHERE facility_id = ?", {kFacility})
                ->at("n")
                .get<int>());
        const Json report = body_of(get("/zuruvav/billing/reports/daily-collection", admin));
        for (const auto& row : report["opd"]) {
            if (row["type"] == "REFUND") continue;
            ++c.paid_today;
            c.lab_sales_today += row["type"] == "LAB" ? 1 : 0;
        }
        c.pending_orders = body_of(get("/zodoza/orders/pending-accession", lab))["data"].size();
        c.worklist = body_of(get("/zodoza/results/worklist", lab))["data"].size();
        return c;
    }
};

TEST_F(ScaleSeedTest, ListsHoldTheSeededCountsAndARestartAddsNothing) {
    const Counts demo = read();
    const int lab_orders = static_cast<int>(
        m_server->database()
            .connection()
            .query_one("SELECT COUNT(*) AS n FROM lab_orders WHERE facility_id = ?", {kFacility})
            ->at("n")
            .get<int>());
    const seed::ScaleCounts counts{.waiting_tokens = 60,
                                   .beds = 220,
                                   .batches = 400,
                                   .invoices = 600,
                                   .payments = 150,
                                   .lab_orders = lab_orders + 40};
    restart([&](Options& o) { o.seed_scale = counts; });
    const Counts seeded = read();

    EXPECT_EQ(seeded.waiting, 60u);
    EXPECT_EQ(seeded.beds, 220u);
    // Seven in each ten of the added beds are taken.
    const std::size_t added_beds = 220 - demo.beds;
    EXPECT_EQ(seeded.admitted,
              demo.admitted + added_beds / 10 * 7 + std::min<std::size_t>(added_beds % 10, 7));
    EXPECT_EQ(seeded.batches, 400u);
    // Today's payments come on top of the earlier days' invoices.
    EXPECT_EQ(seeded.invoices, 600 + 150 - demo.paid_today);
    EXPECT_EQ(seeded.paid_today, 150u);
    EXPECT_EQ(body_of(get("/billing/invoices?limit=200", token_for()))["data"].size(), 200u);
    EXPECT_GE(seeded.lab_sales_today, demo.lab_sales_today + (150 - demo.paid_today) / 5);
    // Every other added order waits for accession; the rest are on the worklist.
    EXPECT_EQ(seeded.pending_orders, demo.pending_orders + 20);
    EXPECT_GE(seeded.worklist, demo.worklist + 20);

    restart([&](Options& o) { o.seed_scale = counts; });
    const Counts again = read();
    EXPECT_EQ(again.waiting, seeded.waiting);
    EXPECT_EQ(again.beds, seeded.beds);
    EXPECT_EQ(again.batches, seeded.batches);
    EXPECT_EQ(again.invoices, seeded.invoices);
    EXPECT_EQ(again.pending_orders, seeded.pending_orders);
}

TEST_F(ScaleSeedTest, OptionsNameEachKind) {
    const auto parsed = parse_options({"--seed-scale", "--seed-beds", "300"});
    ASSERT_EQ(parsed.error, "");
    EXPECT_EQ(parsed.options.seed_scale.waiting_tokens, seed::kHospitalScale.waiting_tokens);
    EXPECT_EQ(parsed.options.seed_scale.beds, 300);
    EXPECT_EQ(parse_options({"--seed-invoices", "many"}).error,
              "--seed-invoices: 'many' is not an accepted number");
    EXPECT_EQ(parse_options({"--seed-lab-orders"}).error, "--seed-lab-orders needs a value");
}

}  // namespace
}  // namespace velkor::testing
