/*
 * Checks what goes on paper without a printer: barcode widths, text formats, line estimates and
 * finished document layouts. Layout tests build a JSON payload, lay it out for a given paper with
 * the same fixed clock and time zone, then search the joined text and test that items stay within
 * the paper's edges. Because the clock is fixed, ages and dates printed from "now" come out the
 * same on any day.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>

#include "print/code128.hpp"
#include "print/layouts.hpp"
#include "print/page_flow.hpp"
#include "print/print_text.hpp"

namespace velkor {
namespace {

using Json = nlohmann::json;

// The facility at UTC+05:30 (India has no daylight saving), "now" fixed.
PrintContext kolkata() {
    // Gives the layout tests the same "now" of 1 April 2026, 9:30, the first day of a financial
    // year, so that a late UTC stamp of 31 March tells the two dates apart.
    PrintContext context;
    context.facilityName = "Velkor Test Hospital";
    context.now = {{2026, 4, 1}, 9, 30};
    context.facilityTime = [](std::string_view iso) -> std::optional<CivilTime> {
        // yyyy-mm-ddThh:mm:ss...Z only: enough for the fixtures below.
        const auto date = parseCalendarDate(iso.substr(0, 10));
        // The length check guards the substr calls below, which read up to the sixteenth
        // character.
        if (!date || iso.size() < 16 || iso.back() != 'Z') return std::nullopt;
        // 330 minutes is 5:30. 18:45Z gives 1125 + 330 = 1455, so one day is taken off below,
        // leaving 15 minutes past midnight on the next date.
        int minutes = std::stoi(std::string(iso.substr(11, 2))) * 60 +
                      std::stoi(std::string(iso.substr(14, 2))) + 330;
        CivilDate day = *date;
        if (minutes >= 24 * 60) {
            minutes -= 24 * 60;
            // The fixtures never cross a month end except 31 March.
            day = day.month == 3 && day.day == 31 ? CivilDate{day.year, 4, 1}
                                                  : CivilDate{day.year, day.month, day.day + 1};
        }
        return CivilTime{day, minutes / 60, minutes % 60};
    };
    return context;
}

// Each run ends in a line break, so a searched phrase is found only if one run holds it whole;
// words split over two runs do not match.
std::string allText(const DocumentLayout& layout) {
    std::string out;
    for (const auto& page : layout.pages) {
        for (const auto& run : page.texts) out += run.text + "\n";
    }
    return out;
}

// Every run, rule and barcode lies on the paper (turned, for sideways documents).
void expectOnPaper(const DocumentLayout& layout) {
    // A sideways layout is drawn along the paper's length, so its x runs up to heightMm and its y
    // up to widthMm.
    const double width = layout.sideways ? layout.heightMm : layout.widthMm;
    const double height = layout.sideways ? layout.widthMm : layout.heightMm;
    for (const auto& page : layout.pages) {
        for (const auto& t : page.texts) {
            EXPECT_GE(t.x, 0) << t.text;
            EXPECT_LE(t.x + t.width, width + 0.01) << t.text;
            EXPECT_LE(t.y + t.height, height + 0.01) << t.text;
        }
        for (const auto& b : page.barcodes) {
            // The widths count modules, bars and spaces alike; times moduleMm, their sum is the
            // printed length of the code.
            const int modules = std::accumulate(b.widths.begin(), b.widths.end(), 0);
            EXPECT_LE(b.x + modules * b.moduleMm, width);
            EXPECT_LE(b.y + b.height, height);
        }
    }
}

TEST(Code128, EncodesPrintableAsciiWithCheckAndStop) {
    const auto widths = code128Widths("VK-000045");
    // Start, nine characters, check: 11 modules each; stop: 13.
    EXPECT_EQ(std::accumulate(widths.begin(), widths.end(), 0), 11 * 11 + 13);
    // Start, nine characters and check take six widths each, the stop takes seven: 66 + 7 = 73.
    EXPECT_EQ(widths.size(), 6U * 11 + 7);
    EXPECT_EQ(std::vector<int>(widths.begin(), widths.begin() + 6),
              (std::vector<int>{2, 1, 1, 2, 1, 4}));  // start B
    EXPECT_EQ(std::vector<int>(widths.end() - 7, widths.end()),
              (std::vector<int>{2, 3, 3, 1, 1, 1, 2}));  // stop
    // "A" (value 33): check (104 + 33) % 103 = 34, pattern 131123.
    const auto a = code128Widths("A");
    // Widths 0 to 5 are the start and 6 to 11 the letter, so the check symbol begins at 12.
    EXPECT_EQ(std::vector<int>(a.begin() + 12, a.begin() + 18),
              (std::vector<int>{1, 3, 1, 1, 2, 3}));
    // Empty text, a control character or letters beyond ASCII give no widths at all, never a
    // partial code.
    EXPECT_TRUE(code128Widths("").empty());
    EXPECT_TRUE(code128Widths("VK-\t1").empty());
    EXPECT_TRUE(code128Widths("पटेल").empty());
}

TEST(PrintText, DatesTimesAgesAndMoneyInOneFormat) {
    // Hours 0 and 12 both print as 12, told apart only by am and pm.
    EXPECT_EQ(formatDateTime({{2026, 3, 5}, 0, 5}), "05 Mar 2026, 12:05 am");
    EXPECT_EQ(formatDateTime({{2026, 3, 5}, 12, 0}), "05 Mar 2026, 12:00 pm");
    EXPECT_EQ(formatDateTime({{2026, 12, 31}, 23, 30}), "31 Dec 2026, 11:30 pm");
    const PrintContext context = kolkata();
    // 18:45Z on 31 March is 00:15 on 1 April at the facility: the new financial year.
    EXPECT_EQ(displayDateTime(context, "2026-03-31T18:45:00Z"), "01 Apr 2026, 12:15 am");
    EXPECT_EQ(displayDate(context, "2026-03-31T18:45:00Z"), "01 Apr 2026");
    // A calendar date is the facility's already.
    EXPECT_EQ(displayDate(context, "1990-02-28"), "28 Feb 1990");
    EXPECT_EQ(displayDate(context, "not a date"), "");
    // Days are checked against the month and the leap year: 2028 divides by four, 2027 does not.
    EXPECT_FALSE(parseCalendarDate("2027-02-29").has_value());
    EXPECT_TRUE(parseCalendarDate("2028-02-29").has_value());

    // The unit steps down from years to months to days until a whole count above zero is found.
    // From 15 December to 1 April three whole months have passed, the fourth ending on 15 April; a
    // birth on 29 February 2024 is still 1 year on 28 February 2026, one day short of the second.
    const struct {
        CivilDate birth;
        CivilDate today;
        const char* age;
    } ages[] = {
        {{1990, 4, 2}, {2026, 4, 1}, "35 y"},  // birthday tomorrow
        {{1990, 4, 1}, {2026, 4, 1}, "36 y"},  {{2024, 2, 29}, {2026, 2, 28}, "1 y"},
        {{2025, 12, 15}, {2026, 4, 1}, "3 m"}, {{2026, 3, 20}, {2026, 4, 1}, "12 d"},
        {{2026, 4, 2}, {2026, 4, 1}, ""},  // not born yet: nothing
    };
    for (const auto& c : ages) EXPECT_EQ(ageText(c.birth, c.today), c.age) << c.age;
    EXPECT_EQ(ageAndSex({{"date_of_birth", "1990-04-02"}, {"gender", "FEMALE"}}, {2026, 4, 1}),
              "35 y / Female");
    // Without a birth date the stated age is used, and without a gender the slash is left out.
    EXPECT_EQ(ageAndSex({{"age", 7}}, {2026, 4, 1}), "7 y");

    // Money is held as whole paise. A string and a JSON number both count rupees, so 300 becomes
    // 30000; surrounding blanks are allowed, but trailing letters make the whole value 0, not
    // 1200.
    EXPECT_EQ(paiseOf(Json("1200.50")), 120050);
    EXPECT_EQ(paiseOf(Json(300)), 30000);
    EXPECT_EQ(paiseOf(Json(" 0.1 ")), 10);
    EXPECT_EQ(paiseOf(Json("12abc")), 0);
    EXPECT_EQ(paiseOf(Json(nullptr)), 0);
    EXPECT_EQ(formatPaise(120050), "₹1200.50");
    // The sign goes before the currency mark, and the paise keep two digits, so 5 prints as 05.
    EXPECT_EQ(formatPaise(-5), "-₹0.05");
}

TEST(PageFlow, EstimatesWrappedLinesGenerouslyAndCountsDevanagariByLetters) {
    EXPECT_EQ(PageFlow::estimatedLines("", 50, 9, false), 1);
    EXPECT_EQ(PageFlow::estimatedLines("short", 50, 9, false), 1);
    const std::string words(30, 'a');
    // A lower bound only: the estimate may run high, but too few lines would let text run over
    // what follows it.
    EXPECT_GE(PageFlow::estimatedLines(words + " " + words + " " + words, 30, 9, false), 3);
    EXPECT_EQ(PageFlow::estimatedLines("one\ntwo", 50, 9, false), 2);
    // "सुनीता" is six code points but four letters' room.
    EXPECT_EQ(PageFlow::estimatedLines("सुनीता", 4 * 9 * 25.4 / 72 * 0.56 + 0.1, 9, false), 1);
}

// The amounts agree: 750 less 100 plus 18 is 668, fully paid. There are no items here; the receipt
// test adds them to a copy.
const Json kInvoice = {{"id", "inv-1"},
                       {"invoice_number", "OPD-2026-27-000018"},
                       {"created_at", "2026-03-31T18:45:00Z"},
                       {"first_name", "सुनीता"},
                       {"last_name", "Sharma"},
                       {"mrn", "VK-000045"},
                       {"status", "PAID"},
                       {"payment_method", "UPI"},
                       {"subtotal_amount", "750.00"},
                       {"discount_amount", "100.00"},
                       {"tax_amount", "18.00"},
                       {"total_amount", "668.00"},
                       {"amount_paid", "668.00"}};

TEST(Layouts, ReceiptOnARollGrowsWithItsLinesAndSaysWhenRefunded) {
    const Paper& roll = paperFor(DocumentKind::Receipt, "roll-80");
    const auto plain = receiptLayout(kInvoice, kolkata(), roll);
    EXPECT_EQ(plain.title, "Receipt OPD-2026-27-000018");
    EXPECT_EQ(plain.widthMm, 80);
    ASSERT_EQ(plain.pages.size(), 1U);
    const std::string text = allText(plain);
    // The discount is stored as a positive amount and printed with a minus.
    for (const char* wanted :
         {"Velkor Test Hospital", "OPD-2026-27-000018", "01 Apr 2026, 12:15 am", "सुनीता Sharma",
          "VK-000045", "-₹100.00", "₹18.00", "₹668.00", "UPI", "PAID"}) {
        EXPECT_NE(text.find(wanted), std::string::npos) << wanted;
    }
    EXPECT_EQ(text.find("REFUNDED"), std::string::npos);
    expectOnPaper(plain);

    Json lines = kInvoice;
    lines["items"] = Json::array();
    for (int i = 0; i < 20; ++i) {
        // Twenty lines of 2 * 300, so the ₹600.00 looked for below is worked out by the layout;
        // the payload holds no such amount.
        lines["items"].push_back(
            {{"description", "Line " + std::to_string(i)}, {"quantity", 2}, {"unitPrice", 300}});
    }
    lines["status"] = "REFUNDED";
    lines["refunded_at"] = "2026-04-01T04:00:00Z";
    const auto longer = receiptLayout(lines, kolkata(), roll);
    ASSERT_EQ(longer.pages.size(), 1U);  // a roll never breaks pages
    // More than 3 mm extra for each of the 20 lines, a loose bound that does not tie the test to a
    // line height.
    EXPECT_GT(longer.heightMm, plain.heightMm + 20 * 3);
    EXPECT_NE(allText(longer).find("REFUNDED 01 Apr 2026, 9:30 am"), std::string::npos);
    EXPECT_NE(allText(longer).find("₹600.00"), std::string::npos);

    // A sheet keeps its fixed size, unlike the roll, whose height follows the content.
    const auto sheet = receiptLayout(kInvoice, kolkata(), paperFor(DocumentKind::Receipt, "a5"));
    EXPECT_EQ(sheet.widthMm, 148);
    EXPECT_EQ(sheet.heightMm, 210);
    expectOnPaper(sheet);
}

TEST(Layouts, PrescriptionBreaksPagesAndSignsTheLast) {
    Json rx = {{"patient",
                {{"first_name", "Gita"},
                 {"last_name", "Rao"},
                 {"mrn", "VK-000046"},
                 {"token_number", 12},
                 {"gender", "Female"},
                 {"date_of_birth", "1980-06-01"}}},
               {"doctor", {{"name", "Dr. Anil Mehta"}, {"registration_number", "MMC-4521"}}},
               {"advice", "Plenty of fluids. Review after five days."},
               {"items", Json::array()}};
    for (int i = 0; i < 40; ++i) {
        rx["items"].push_back({{"drugName", "Paracetamol " + std::to_string(i)},
                               {"dosage", "500mg"},
                               {"frequency", "1-0-1"},
                               {"duration", "5 Days"},
                               {"instructions", "After meals, with a full glass of water"}});
    }
    const auto layout =
        prescriptionLayout(rx, kolkata(), paperFor(DocumentKind::Prescription, "a5"));
    EXPECT_EQ(layout.title, "Prescription VK-000046");
    ASSERT_GE(layout.pages.size(), 2U);
    expectOnPaper(layout);
    const std::string text = allText(layout);
    // The payload has no date of its own, so 01 Apr 2026 and the age of 45 come from the fixed
    // clock. Finding medicine 39 shows that the last row is not lost at a page break.
    for (const char* wanted :
         {"Dr. Anil Mehta", "Reg. No. MMC-4521", "Gita Rao", "45 y / Female", "01 Apr 2026",
          "Paracetamol 39 500mg", "Plenty of fluids", "Page 2 of"}) {
        EXPECT_NE(text.find(wanted), std::string::npos) << wanted;
    }
    // The header row comes again on the next page; the signature is on the last only.
    const auto has = [](const LayoutPage& page, const std::string& what) {
        // Compares the whole run, so a longer text that merely contains the words cannot pass for
        // the heading.
        return std::any_of(page.texts.begin(), page.texts.end(),
                           [&](const TextRun& t) { return t.text == what; });
    };
    EXPECT_TRUE(has(layout.pages[1], "Medicine"));
    EXPECT_FALSE(has(layout.pages.front(), "Doctor's signature"));
    EXPECT_TRUE(has(layout.pages.back(), "Doctor's signature"));
}

TEST(Layouts, WristbandRunsSidewaysWithTheMrnBarcode) {
    const Json patient = {{"first_name", "सुनीता"},
                          {"last_name", "Sharma"},
                          {"mrn", "VK-000045"},
                          {"gender", "Female"},
                          {"date_of_birth", "1990-04-02"},
                          {"admission_number", "IPD-2026-0002"}};
    // Two lengths of the same 25 mm band: the shorter leaves less room along the text, where it
    // would overrun first.
    for (const char* paperId : {"band-25x280", "band-25x180"}) {
        const Paper& paper = paperFor(DocumentKind::Wristband, paperId);
        const auto layout = wristbandLayout(patient, kolkata(), paper);
        EXPECT_EQ(layout.title, "Wristband VK-000045");
        EXPECT_TRUE(layout.sideways);
        // The layout keeps the paper's own width and height; sideways only tells how its
        // coordinates lie on them.
        EXPECT_EQ(layout.widthMm, 25);
        EXPECT_EQ(layout.heightMm, paper.heightMm);
        ASSERT_EQ(layout.pages.size(), 1U);
        ASSERT_EQ(layout.pages[0].barcodes.size(), 1U);
        EXPECT_EQ(layout.pages[0].barcodes[0].widths, code128Widths("VK-000045"));
        expectOnPaper(layout);
        const std::string text = allText(layout);
        for (const char* wanted : {"सुनीता Sharma", "MRN: VK-000045", "35 y / Female",
                                   "DOB: 02 Apr 1990", "Adm: IPD-2026-0002"}) {
            EXPECT_NE(text.find(wanted), std::string::npos) << wanted;
        }
    }
    // An MRN the symbology cannot carry prints without a barcode rather than a wrong one.
    const auto odd =
        wristbandLayout({{"mrn", "वी-1"}}, kolkata(), paperFor(DocumentKind::Wristband, ""));
    EXPECT_TRUE(odd.pages[0].barcodes.empty());
}

TEST(Layouts, FinalBillListsChargesPaymentsAndTotalsOverPages) {
    // The invoice totals agree with each other: 52000 less 2000 is 50000, less 20000 paid is 30000
    // due. The charge rows do not add up to them, 60 * 800 being 48000, so the amounts expected
    // below match the invoice fields, not a sum of the rows.
    Json account = {
        {"invoice",
         {{"invoice_number", "IPB-0002"},
          {"created_at", "2026-03-31T18:45:00Z"},
          {"status", "FINAL"},
          {"total_charges", "52000.00"},
          {"total_discounts", "2000.00"},
          {"tpa_amount", "0.00"},
          {"net_payable", "50000.00"},
          {"total_advance", "20000.00"},
          {"amount_paid", "20000.00"},
          {"due_balance", "30000.00"},
          {"admission",
           {{"admission_number", "IPD-2026-0002"},
            {"ward", {{"name", "General Ward A"}}},
            {"patient", {{"first_name", "Ravi"}, {"last_name", "Kumar"}, {"mrn", "VK-000012"}}}}}}},
        {"charges", Json::array()},
        {"advances",
         {{{"created_at", "2026-03-30T05:00:00Z"},
           {"receipt_number", "ADV-1"},
           {"payment_mode", "CASH"},
           {"amount", "20000.00"},
           {"is_cancelled", false}},
          {{"created_at", "2026-03-30T06:00:00Z"},
           {"receipt_number", "ADV-2"},
           {"payment_mode", "CASH"},
           {"amount", "99.00"},
           {"is_cancelled", true}}}},
        {"due_payments", Json::array()},
        {"refunds", Json::array()}};
    // Sixty charges force further pages; number 3 is reversed and must still be listed, with a
    // mark.
    for (int i = 0; i < 60; ++i) {
        account["charges"].push_back({{"charge_date", "2026-03-29"},
                                      {"description", "Bed rent " + std::to_string(i)},
                                      {"charge_type", "ROOM_RENT"},
                                      {"quantity", 1},
                                      {"unit_price", "800.00"},
                                      {"total_price", "800.00"},
                                      {"is_reversed", i == 3}});
    }
    const auto layout =
        ipdFinalBillLayout(account, kolkata(), paperFor(DocumentKind::IpdFinalBill, "a4"));
    EXPECT_EQ(layout.title, "Final Bill IPD-2026-0002");
    EXPECT_EQ(layout.widthMm, 210);
    EXPECT_EQ(layout.heightMm, 297);
    ASSERT_GE(layout.pages.size(), 2U);
    expectOnPaper(layout);
    const std::string text = allText(layout);
    for (const char* wanted : {"IPD Final Bill", "Ravi Kumar", "VK-000012", "General Ward A",
                               "01 Apr 2026", "Bed rent 59", "Bed rent 3 (reversed)", "₹50000.00",
                               "₹30000.00", "ADV-1", "Authorised signatory", "Page 1 of"}) {
        EXPECT_NE(text.find(wanted), std::string::npos) << wanted;
    }
    EXPECT_EQ(text.find("ADV-2"), std::string::npos);  // a cancelled advance is no payment
}

TEST(Layouts, TokenSlipAndTestPagesFitTheirPaper) {
    const auto slip = tokenSlipLayout({{"token_number", 17},
                                       {"department_name", "General Medicine"},
                                       {"first_name", "Gita"},
                                       {"created_at", "2026-04-01T03:00:00Z"}},
                                      kolkata(), paperFor(DocumentKind::TokenSlip, "roll-80"));
    EXPECT_EQ(slip.title, "Token 17");
    EXPECT_NE(allText(slip).find("01 Apr 2026, 8:30 am"), std::string::npos);
    // The token number must be the largest text on the slip.
    const auto big =
        std::max_element(slip.pages[0].texts.begin(), slip.pages[0].texts.end(),
                         [](const TextRun& a, const TextRun& b) { return a.sizePt < b.sizePt; });
    EXPECT_EQ(big->text, "17");
    expectOnPaper(slip);
    // Covers each paper of each kind that documentKinds lists, so a paper added there is tested
    // without a change here.
    for (const auto& kind : documentKinds()) {
        for (const auto& paper : kind.papers) {
            const auto page = testPageLayout(kind.kind, "Ward Printer", kolkata(), paper);
            EXPECT_EQ(page.pages.size(), 1U) << paper.id;
            expectOnPaper(page);
        }
    }
}

}  // namespace
}  // namespace velkor
