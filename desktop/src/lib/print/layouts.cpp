/*
 * Turns JSON records into printable page layouts, one builder per document kind, with
 * documentLayout choosing the builder. A builder usually takes its sizes from scaleFor, feeds
 * lines, rows and tables from top to bottom into a PageFlow, and gets the finished layout from
 * finish(). The wristband is placed by hand on a single page instead. Page numbers are added after
 * finish(), when the page count is known. JSON fields are read through helpers that stand in a
 * null or an empty array for what is absent, so nested records can be followed without checks at
 * each level.
 */
#include "layouts.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <utility>

#include "code128.hpp"
#include "page_flow.hpp"

namespace velkor {
namespace {

using Json = nlohmann::json;
using Cell = PageFlow::Cell;

constexpr const char* kDefaultFacility = "Velkor RuzodoRuzo";

// Type sizes and margins of a paper: a thermal roll is read at arm's length, a sheet on a desk.
struct Scale final {
    // The margin is in millimetres; the other three are type sizes in points.
    double margin;
    double base;
    double small;
    double heading;
};

Scale scaleFor(const Paper& paper) {
    // Rolls are told apart first, because their height is 0 and says nothing about size. Of the
    // papers in use, 58 mm takes the smaller roll scale and 80 mm the larger; below, A5 (148 mm)
    // falls under 180 and A4 (210 mm) does not. Wristbands do not come through here: their strip
    // would get a 10 mm margin.
    if (paper.heightMm <= 0) {
        return paper.widthMm < 70 ? Scale{3, 7.5, 6.5, 10} : Scale{4, 8.5, 7, 11.5};
    }
    if (paper.widthMm < 180) {
        return Scale{10, 9.5, 8, 14};
    }
    return Scale{15, 9.5, 8, 15};
}

std::string facilityOf(const PrintContext& context, const Json& payload) {
    // The record's own facility name wins over the one in the context; the built-in default is
    // used only when both are empty.
    std::string name = textOf(payload, "facility_name");
    if (name.empty()) {
        name = context.facilityName;
    }
    return name.empty() ? kDefaultFacility : name;
}

// Returns a reference, never a copy: either into `record`, which must outlive it, or to a shared
// null for an absent key or a record that is not an object. Because null is itself accepted as a
// record, calls can be nested, as in the ward name of the final bill.
const Json& member(const Json& record, const char* key) {
    static const Json kNull;
    if (!record.is_object()) {
        return kNull;
    }
    const auto it = record.find(key);
    return it == record.end() ? kNull : *it;
}

// A missing member or one of another type gives a shared empty array, so a loop over the result
// simply does not run.
const Json& arrayOf(const Json& record, const char* key) {
    static const Json kEmpty = Json::array();
    const Json& value = member(record, key);
    return value.is_array() ? value : kEmpty;
}

std::string titled(std::string_view what, const std::string& id) {
    // Without an id the title is the bare word, with no trailing space.
    return id.empty() ? std::string(what) : std::string(what) + " " + id;
}

// "Label: value" rows; nothing for an empty value.
void pair(PageFlow& flow, std::string_view label, std::string value, double labelWidth, double size,
          bool bold = false) {
    if (value.empty()) {
        return;
    }
    // The label stays on one line in its fixed column; the value takes the rest of the width and
    // may wrap.
    flow.row({Cell{0, labelWidth, std::string(label), size, false, Align::Left, false},
              Cell{labelWidth, flow.contentWidth() - labelWidth, std::move(value), size, bold,
                   Align::Left, true}});
}

// Two "Label: value" pairs side by side; an empty side stays blank.
void pairs(PageFlow& flow, std::string_view leftLabel, std::string left,
           std::string_view rightLabel, std::string right, double labelWidth, double size) {
    // Each half holds a label and a value, and the left value ends 2 mm early to keep the halves
    // apart. With a content width of 180 and labels of 18, half is 90: the left value runs from 18
    // to 88, the right label starts at 90 and the right value at 108.
    const double half = flow.contentWidth() / 2;
    std::vector<Cell> cells;
    if (!left.empty()) {
        cells.push_back({0, labelWidth, std::string(leftLabel), size, false, Align::Left, false});
        cells.push_back(
            {labelWidth, half - labelWidth - 2, std::move(left), size, true, Align::Left, true});
    }
    if (!right.empty()) {
        cells.push_back(
            {half, labelWidth, std::string(rightLabel), size, false, Align::Left, false});
        cells.push_back({half + labelWidth, half - labelWidth, std::move(right), size, true,
                         Align::Left, true});
    }
    // With both sides empty no row is written, so no blank line is left behind.
    if (!cells.empty()) {
        flow.row(std::move(cells));
    }
}

void amount(PageFlow& flow, std::string_view label, std::string value, double size,
            bool bold = false, double valueWidth = 30) {
    // The label is right-aligned against a value column of fixed width, so the figures of
    // successive calls line up. Unlike pair(), this prints a row even for an empty value; leaving
    // out a line is the caller's decision.
    const double width = flow.contentWidth();
    flow.row(
        {Cell{0, width - valueWidth, std::string(label), size, bold, Align::Right, false},
         Cell{width - valueWidth, valueWidth, std::move(value), size, bold, Align::Right, false}});
}

// A table row whose cells wrap; the header row comes again at the top of each new page.
struct Column final {
    std::string title;
    // In millimetres. Columns are laid side by side from the left edge of the content, so the
    // widths of a table should add up to the content width.
    double width;
    Align align;
};

// Writes rows into a PageFlow that it only refers to, so the flow must outlive the table. The
// caller calls header() once before the first add(); after that, add() repeats the header itself
// on each page it opens.
class Table final {
  public:
    Table(PageFlow& flow, std::vector<Column> columns, double size)
        : m_flow(flow), m_columns(std::move(columns)), m_size(size) {}

    void header() {
        std::vector<std::string> titles;
        for (const auto& c : m_columns) {
            titles.push_back(c.title);
        }
        emit(titles, true);
        m_flow.rule(0.2);
    }

    void add(std::vector<std::string> texts) {
        // The row is as tall as its tallest cell: with cells of 1, 3 and 2 lines it needs three
        // line heights. The estimate uses the same width, less 1 mm, that emit() gives the cell;
        // change both together or the page check no longer matches what is drawn.
        double height = 0;
        for (std::size_t i = 0; i < m_columns.size() && i < texts.size(); ++i) {
            height = std::max(
                height, PageFlow::estimatedLines(texts[i], m_columns[i].width - 1, m_size, false) *
                            PageFlow::lineHeight(m_size));
        }
        // The break has to come before the row is written, so that the new page starts with the
        // header. It is tried once, so a row taller than a page does not loop.
        if (m_flow.room() < height) {
            m_flow.newPage();
            header();
        }
        emit(texts, false);
    }

  private:
    // Places one cell per column. Missing texts become empty cells and surplus texts are ignored.
    // Each cell is 1 mm narrower than its column, which keeps neighbouring texts apart. `bold`
    // marks the header row, whose titles do not wrap.
    void emit(const std::vector<std::string>& texts, bool bold) {
        std::vector<Cell> cells;
        double x = 0;
        for (std::size_t i = 0; i < m_columns.size(); ++i) {
            const auto& c = m_columns[i];
            cells.push_back({x, c.width - 1, i < texts.size() ? texts[i] : std::string(), m_size,
                             bold, c.align, !bold});
            x += c.width;
        }
        m_flow.row(std::move(cells));
    }

    PageFlow& m_flow;
    std::vector<Column> m_columns;
    double m_size;
};

// Writes "Page n of N" at the foot of every page of a sheet document with more than one page.
void numberPages(DocumentLayout& layout, double margin, double size) {
    const std::size_t count = layout.pages.size();
    if (count < 2) {
        return;
    }
    for (std::size_t i = 0; i < count; ++i) {
        // The line sits in the bottom margin, 2 mm below the content area. On A4 with a margin of
        // 15 it starts at 297 - 15 + 2 = 284 mm and is 210 - 30 = 180 mm wide.
        layout.pages[i].texts.push_back(
            TextRun{margin, layout.heightMm - margin + 2, layout.widthMm - 2 * margin,
                    PageFlow::lineHeight(size),
                    "Page " + std::to_string(i + 1) + " of " + std::to_string(count), size, false,
                    Align::Right, false});
    }
}

std::string upper(std::string text) {
    for (char& c : text) {
        // std::toupper is undefined for negative values, hence the cast to unsigned char first.
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return text;
}

}  // namespace

// Lays out a receipt for a roll or a sheet: heading, invoice details, item table, totals and
// closing lines. Details with an empty value are dropped by pair(), and the item table is left out
// when there are no items.
DocumentLayout receiptLayout(const Json& invoice, const PrintContext& context, const Paper& paper) {
    const Scale s = scaleFor(paper);
    PageFlow flow(paper.widthMm, paper.heightMm, s.margin);
    const double labelWidth = paper.heightMm <= 0 ? 20 : 28;

    flow.line(facilityOf(context, invoice), s.heading, true, Align::Center);
    flow.line("Official Receipt", s.base, false, Align::Center);
    const std::string status = upper(textOf(invoice, "status"));
    // Either the status or a refund time marks the receipt as refunded, and this is tested first,
    // so a cancelled invoice that was also refunded shows REFUNDED. The status was uppercased
    // above, so its case in the record does not matter.
    if (status == "REFUNDED" || !textOf(invoice, "refunded_at").empty()) {
        flow.gap(1);
        flow.line("REFUNDED " + displayDateTime(context, textOf(invoice, "refunded_at")),
                  s.base + 1, true, Align::Center);
    } else if (status == "CANCELLED") {
        flow.gap(1);
        flow.line("CANCELLED", s.base + 1, true, Align::Center);
    }
    flow.rule();
    pair(flow, "Invoice #:", textOf(invoice, "invoice_number"), labelWidth, s.base, true);
    pair(flow, "Date:", displayDateTime(context, textOf(invoice, "created_at")), labelWidth,
         s.base);
    pair(flow, "Patient:", personName(invoice), labelWidth, s.base, true);
    pair(flow, "MRN:", textOf(invoice, "mrn"), labelWidth, s.base);
    flow.rule();

    const Json& items = arrayOf(invoice, "items");
    if (!items.empty()) {
        const double w = flow.contentWidth();
        Table table(flow,
                    {{"Item", w - 36, Align::Left},
                     {"Qty", 10, Align::Right},
                     {"Amount", 26, Align::Right}},
                    s.base);
        table.header();
        for (const Json& item : items) {
            // The price may come under either spelling of the key; unit_price is read only when
            // unitPrice is absent or null.
            const long long unit =
                paiseOf(member(item, "unitPrice").is_null() ? member(item, "unit_price")
                                                            : member(item, "unitPrice"));
            // The quantity goes through the same conversion as money and so is in hundredths too,
            // which allows fractions. The product is then a hundred times too large: 12.50 times 2
            // is 1250 * 200 / 100 = 2500 paise. The division drops any part of a paisa.
            const long long quantity = paiseOf(member(item, "quantity"));
            table.add({textOf(item, "description"), textOf(item, "quantity"),
                       formatPaise(unit * quantity / 100)});
        }
        flow.rule();
    }
    const auto money = [&invoice](const char* key) {
        return formatPaise(paiseOf(member(invoice, key)));
    };
    // The subtotal depends on the key being present, even if its value is zero, while discount and
    // tax depend on a non-zero value.
    if (invoice.contains("subtotal_amount")) {
        amount(flow, "Subtotal", money("subtotal_amount"), s.base);
    }
    if (paiseOf(member(invoice, "discount_amount")) != 0) {
        amount(flow, "Discount", "-" + money("discount_amount"), s.base);
    }
    if (paiseOf(member(invoice, "tax_amount")) != 0) {
        amount(flow, "Tax", money("tax_amount"), s.base);
    }
    amount(flow, "Total", money("total_amount"), s.base + 1.5, true);
    amount(flow, "Amount paid", money("amount_paid"), s.base);
    std::string method = textOf(invoice, "payment_method");
    if (!method.empty()) {
        amount(flow, "Method", method, s.base);
    }
    amount(flow, "Status", status, s.base, true);
    flow.rule();
    flow.line("Thank you for choosing Velkor Healthcare.", s.small, false, Align::Center);
    flow.line("This is a system generated receipt.", s.small, false, Align::Center);
    flow.line("Printed " + formatDateTime(context.now), s.small, false, Align::Center);
    return flow.finish(titled("Receipt", textOf(invoice, "invoice_number")), 6);
}

// Lays out a prescription: heading, patient details, medicine table, advice, and a signature block
// pushed to the foot of the last page. The patient and doctor are nested records; either may be
// absent.
DocumentLayout prescriptionLayout(const Json& rx, const PrintContext& context, const Paper& paper) {
    const Scale s = scaleFor(paper);
    PageFlow flow(paper.widthMm, paper.heightMm, s.margin);
    const Json& patient = member(rx, "patient");
    const Json& doctor = member(rx, "doctor");
    std::string doctorName = textOf(doctor, "name");
    // Without a name in the doctor record, the one kept with the patient is used. If that is empty
    // too, the name is left out both in the heading and under the signature.
    if (doctorName.empty()) {
        doctorName = textOf(patient, "doctor_name");
    }
    const std::string registration = textOf(doctor, "registration_number");

    flow.line(facilityOf(context, patient), s.heading, true, Align::Center);
    if (!doctorName.empty()) {
        flow.line(doctorName, s.base + 1, true, Align::Center);
    }
    if (!registration.empty()) {
        flow.line("Reg. No. " + registration, s.small, false, Align::Center);
    }
    flow.rule(0.5);
    const double labelWidth = 18;
    pairs(flow, "Patient:", personName(patient), "Date:", formatDate(context.now.date), labelWidth,
          s.base);
    pairs(flow, "MRN:", textOf(patient, "mrn"), "Age/Sex:", ageAndSex(patient, context.now.date),
          labelWidth, s.base);
    pairs(flow, "Token:", textOf(patient, "token_number"),
          "Dept.:", textOf(patient, "department_name"), labelWidth, s.base);
    flow.rule();
    flow.line("Rx", s.heading + 2, true);
    flow.gap(1);

    const double w = flow.contentWidth();
    // The shares 0.36, 0.17, 0.16 and 0.31 add up to 1, and the 6 mm of the number column are
    // taken from the instructions. For a width of 128 that gives 6 + 46.08 + 21.76 + 20.48 + 33.68
    // = 128.
    Table table(flow,
                {{"#", 6, Align::Left},
                 {"Medicine", w * 0.36, Align::Left},
                 {"Frequency", w * 0.17, Align::Left},
                 {"Duration", w * 0.16, Align::Left},
                 {"Instructions", w * 0.31 - 6, Align::Left}},
                s.base);
    table.header();
    int number = 0;
    for (const Json& item : arrayOf(rx, "items")) {
        std::string medicine = textOf(item, "drugName");
        const std::string dosage = textOf(item, "dosage");
        if (!dosage.empty()) {
            // The dosage follows the drug name after a space, or stands alone when there is no
            // name.
            medicine += medicine.empty() ? dosage : " " + dosage;
        }
        table.add({std::to_string(++number), medicine, textOf(item, "frequency"),
                   textOf(item, "duration"), textOf(item, "instructions")});
    }
    const std::string advice = textOf(rx, "advice");
    if (!advice.empty()) {
        flow.gap(3);
        flow.line("Advice", s.base, true);
        flow.row({Cell{0, w, advice, s.base, false, Align::Left, true}});
    }

    // The signature sits at the foot of the last page.
    const double signature = 4 * PageFlow::lineHeight(s.base) + 10;
    // Room for the block is claimed before room() is read, so that the gap is worked out on the
    // page that will carry the signature.
    flow.keep(signature);
    // Uses up all but the height of the block: with 100 mm left and a block of 28, the gap is 72.
    // The lower bound of 0 prevents a negative gap.
    flow.gap(std::max(0.0, flow.room() - signature));
    flow.gap(8);
    const double sigWidth = 55;
    // Rules pushed straight onto the page use page coordinates, so the margin is added here; the
    // cells below are placed relative to the content area and leave it out.
    flow.page().rules.push_back(Rule{s.margin + w - sigWidth, flow.y(), sigWidth, 0.25});
    flow.gap(1);
    flow.row({Cell{w - sigWidth, sigWidth, "Doctor's signature", s.small, false, Align::Center}});
    if (!doctorName.empty()) {
        flow.row({Cell{w - sigWidth, sigWidth, doctorName, s.base, true, Align::Center}});
    }
    if (!registration.empty()) {
        flow.row({Cell{w - sigWidth, sigWidth, "Reg. No. " + registration, s.small, false,
                       Align::Center}});
    }
    DocumentLayout layout = flow.finish(titled("Prescription", textOf(patient, "mrn")), 0);
    numberPages(layout, s.margin, s.small);
    return layout;
}

// Builds the single page of a wristband without a PageFlow: text lines on the left, stacked by a
// running y, and the barcode of the MRN to their right. Coordinates are those of the turned strip,
// while the layout's width and height stay those of the paper as it is fed.
DocumentLayout wristbandLayout(const Json& patient, const PrintContext& context,
                               const Paper& paper) {
    DocumentLayout layout;
    const std::string mrn = textOf(patient, "mrn");
    layout.title = titled("Wristband", mrn);
    layout.widthMm = paper.widthMm;
    layout.heightMm = paper.heightMm;
    layout.sideways = true;
    LayoutPage page;
    // Sideways, the band is `length` wide and `band` high; the clasp end (left) stays clear.
    const double length = paper.heightMm;
    const double band = paper.widthMm;
    // The clear end grows with the strip: 280 mm gives 30.8, rounded to 31, and 180 mm gives 19.8,
    // rounded to 20.
    const double textX = std::round(length * 0.11);
    const double textWidth = 92;
    double y = 2.2;
    const auto text = [&](std::string value, double size, bool bold) {
        // An empty value leaves y where it is, so the lines below move up instead of leaving a
        // hole.
        if (value.empty()) {
            return;
        }
        const double h = PageFlow::lineHeight(size);
        page.texts.push_back(
            TextRun{textX, y, textWidth, h, std::move(value), size, bold, Align::Left, false});
        y += h;
    };
    text(personName(patient), 11, true);
    std::string second = mrn.empty() ? std::string() : "MRN: " + mrn;
    const std::string age = ageAndSex(patient, context.now.date);
    if (!age.empty()) {
        second += second.empty() ? age : "   " + age;
    }
    text(second, 8, true);
    std::string third;
    // A birth date that cannot be parsed is left out rather than printed as it stands.
    if (const auto birth = parseCalendarDate(textOf(patient, "date_of_birth"))) {
        third = "DOB: " + formatDate(*birth);
    }
    const std::string admission = textOf(patient, "admission_number");
    if (!admission.empty()) {
        // The std::string is needed: two character pointers cannot be joined with +.
        third += (third.empty() ? "" : "   ") + std::string("Adm: ") + admission;
    }
    text(third, 8, false);
    text(facilityOf(context, patient), 6.5, false);

    // No widths come back when the MRN is empty or has a character outside printable ASCII; the
    // band is then printed without a barcode and its caption.
    auto widths = code128Widths(mrn);
    if (!widths.empty()) {
        Barcode code;
        code.moduleMm = 0.33;
        // The symbol's width is the sum of its modules. Characters, start and check take 11
        // modules each and the stop 13, so an 8-character MRN has 10 * 11 + 13 = 123 modules, or
        // 40.59 mm at 0.33 mm.
        int modules = 0;
        for (const int m : widths) {
            modules += m;
        }
        const double barcodeWidth = modules * code.moduleMm;
        // Ten modules of quiet zone on either side of the symbol.
        code.x = textX + textWidth + 10 * code.moduleMm + 4;
        code.y = 2.5;
        // On a 25 mm band the bars are 15 mm high and end at 17.5, just above the caption at 18.
        code.height = band - 10;
        code.widths = std::move(widths);
        page.texts.push_back(TextRun{code.x, band - 7, barcodeWidth, PageFlow::lineHeight(7), mrn,
                                     7, false, Align::Center, false});
        // Moved last, because the caption above still reads code.x.
        page.barcodes.push_back(std::move(code));
    }
    layout.pages.push_back(std::move(page));
    return layout;
}

// Lays out the final bill of an admission: details, charges, totals, payments and two signature
// lines. The records are nested, account to invoice to admission to patient, while the charges and
// payment lists hang on the account itself.
DocumentLayout ipdFinalBillLayout(const Json& account, const PrintContext& context,
                                  const Paper& paper) {
    const Scale s = scaleFor(paper);
    PageFlow flow(paper.widthMm, paper.heightMm, s.margin);
    const Json& invoice = member(account, "invoice");
    const Json& admission = member(invoice, "admission");
    const Json& patient = member(admission, "patient");
    const std::string admissionNumber = textOf(admission, "admission_number");

    flow.line(facilityOf(context, invoice), s.heading, true, Align::Center);
    flow.line("IPD Final Bill", s.base + 2, true, Align::Center);
    flow.rule(0.5);
    const double labelWidth = 26;
    pairs(flow, "Bill #:", textOf(invoice, "invoice_number"),
          "Date:", displayDate(context, textOf(invoice, "created_at")), labelWidth, s.base);
    pairs(flow, "Patient:", personName(patient), "MRN:", textOf(patient, "mrn"), labelWidth,
          s.base);
    pairs(flow, "Admission #:", admissionNumber, "Ward:", textOf(member(admission, "ward"), "name"),
          labelWidth, s.base);
    pairs(flow, "Status:", textOf(invoice, "status"), "Printed:", formatDateTime(context.now),
          labelWidth, s.base);
    flow.rule();

    flow.line("Charges", s.base + 1, true);
    const double w = flow.contentWidth();
    // The fixed columns take 114 mm and the description gets the rest, for example 66 mm of a
    // content width of 180.
    Table charges(flow,
                  {{"Date", 24, Align::Left},
                   {"Description", w - 24 - 26 - 12 - 24 - 28, Align::Left},
                   {"Type", 26, Align::Left},
                   {"Qty", 12, Align::Right},
                   {"Rate", 24, Align::Right},
                   {"Amount", 28, Align::Right}},
                  s.small + 0.5);
    charges.header();
    for (const Json& c : arrayOf(account, "charges")) {
        std::string description = textOf(c, "description");
        // The type is tested first because get<bool>() throws on a value that is not a boolean. A
        // reversed charge stays in the list and is only marked.
        if (member(c, "is_reversed").is_boolean() && member(c, "is_reversed").get<bool>()) {
            description += " (reversed)";
        }
        // The line amount is taken from the record, not worked out from rate and quantity as on
        // the receipt.
        charges.add({displayDate(context, textOf(c, "charge_date")), description,
                     textOf(c, "charge_type"), textOf(c, "quantity"),
                     formatPaise(paiseOf(member(c, "unit_price"))),
                     formatPaise(paiseOf(member(c, "total_price")))});
    }
    flow.rule();
    const auto money = [&invoice](const char* key) {
        return formatPaise(paiseOf(member(invoice, key)));
    };
    // The totals run to eight lines when the insurance and refund lines are both present; room is
    // claimed for them together so that they are not split over two pages.
    flow.keep(8 * PageFlow::lineHeight(s.base));
    amount(flow, "Total charges", money("total_charges"), s.base);
    amount(flow, "Discounts", "-" + money("total_discounts"), s.base);
    if (paiseOf(member(invoice, "tpa_amount")) != 0) {
        amount(flow, "TPA / insurance", "-" + money("tpa_amount"), s.base);
    }
    amount(flow, "Net payable", money("net_payable"), s.base + 1, true);
    amount(flow, "Advances", money("total_advance"), s.base);
    amount(flow, "Amount paid", money("amount_paid"), s.base);
    if (paiseOf(member(invoice, "total_refunded")) != 0) {
        amount(flow, "Refunded", money("total_refunded"), s.base);
    }
    amount(flow, "Balance due", money("due_balance"), s.base + 1, true);

    // Rows are gathered before anything is written, so that the heading and table can be left out
    // when there are none. They stay grouped as advances, due payments and refunds, each in the
    // order of the record, and are not sorted by date.
    std::vector<std::vector<std::string>> payments;
    for (const Json& a : arrayOf(account, "advances")) {
        // Cancelled advances do not appear at all, unlike reversed charges.
        if (member(a, "is_cancelled").is_boolean() && member(a, "is_cancelled").get<bool>()) {
            continue;
        }
        payments.push_back({displayDate(context, textOf(a, "created_at")),
                            textOf(a, "receipt_number"), "Advance " + textOf(a, "payment_mode"),
                            formatPaise(paiseOf(member(a, "amount")))});
    }
    for (const Json& d : arrayOf(account, "due_payments")) {
        payments.push_back({displayDate(context, textOf(d, "created_at")),
                            textOf(d, "receipt_number"), "Payment " + textOf(d, "payment_mode"),
                            formatPaise(paiseOf(member(d, "amount")))});
    }
    for (const Json& r : arrayOf(account, "refunds")) {
        // Refunds carry a minus sign, as they share the amount column with money received.
        payments.push_back({displayDate(context, textOf(r, "created_at")),
                            textOf(r, "refund_number"), "Refund " + textOf(r, "refund_mode"),
                            "-" + formatPaise(paiseOf(member(r, "refund_amount")))});
    }
    if (!payments.empty()) {
        flow.gap(3);
        // Claims four lines so that the heading is not left alone at the foot of a page, away from
        // its table.
        flow.keep(4 * PageFlow::lineHeight(s.base));
        flow.line("Payments", s.base + 1, true);
        Table table(flow,
                    {{"Date", 30, Align::Left},
                     {"Receipt #", 50, Align::Left},
                     {"Mode", w - 30 - 50 - 30, Align::Left},
                     {"Amount", 30, Align::Right}},
                    s.small + 0.5);
        table.header();
        for (auto& p : payments) {
            table.add(std::move(p));
        }
    }
    flow.gap(14);
    flow.keep(12);
    const double sig = 55;
    // Both lines are read from the same flow.y(), so they stand level; the margin is added because
    // these are page coordinates.
    flow.page().rules.push_back(Rule{s.margin, flow.y(), sig, 0.25});
    flow.page().rules.push_back(Rule{s.margin + w - sig, flow.y(), sig, 0.25});
    flow.gap(1);
    flow.row({Cell{0, sig, "Patient / attendant", s.small, false, Align::Center},
              Cell{w - sig, sig, "Authorised signatory", s.small, false, Align::Center}});
    // The title uses the admission number, or the invoice number when there is none.
    DocumentLayout layout =
        flow.finish(titled("Final Bill", admissionNumber.empty() ? textOf(invoice, "invoice_number")
                                                                 : admissionNumber),
                    0);
    numberPages(layout, s.margin, s.small);
    return layout;
}

// Lays out a queue token slip, with the number as the dominant line. An empty department or first
// name leaves out its line.
DocumentLayout tokenSlipLayout(const Json& token, const PrintContext& context, const Paper& paper) {
    const Scale s = scaleFor(paper);
    PageFlow flow(paper.widthMm, paper.heightMm, s.margin);
    flow.line(facilityOf(context, token), s.heading, true, Align::Center);
    flow.line("OPD Token", s.base, false, Align::Center);
    flow.rule();
    const std::string number = textOf(token, "token_number");
    // The narrower roll takes the smaller size, 36 instead of 48 points.
    flow.line(number, paper.widthMm < 70 ? 36 : 48, true, Align::Center);
    std::string department = textOf(token, "department_name");
    if (department.empty()) {
        department = textOf(token, "department");
    }
    if (!department.empty()) {
        flow.line(department, s.heading, true, Align::Center);
    }
    const std::string first = textOf(token, "first_name");
    if (!first.empty()) {
        flow.line(first, s.heading, false, Align::Center);
    }
    std::string time = displayDateTime(context, textOf(token, "created_at"));
    // When the token's creation time gives no text, the time of printing stands in.
    flow.line(time.empty() ? formatDateTime(context.now) : time, s.base, false, Align::Center);
    flow.rule();
    flow.line("Please wait for your number to be called.", s.small, false, Align::Center);
    return flow.finish(titled("Token", number), 6);
}

// Lays out a one-off page that names the document kind, paper and printer inside a frame near the
// paper's edge. It needs no record, and wristbands are drawn sideways like the real ones.
DocumentLayout testPageLayout(DocumentKind kind, const std::string& printer,
                              const PrintContext& context, const Paper& paper) {
    const DocumentKindInfo& info = kindInfo(kind);
    const std::string title = "Test page " + std::string(info.label);
    const bool band = kind == DocumentKind::Wristband;
    // A band swaps its sides, so the text runs along the strip: 25 x 280 is laid out as 280 wide
    // and 25 high. A roll has no height of its own and gets 80 mm.
    const double width = band ? paper.heightMm : paper.widthMm;
    const double height = band ? paper.widthMm : (paper.heightMm > 0 ? paper.heightMm : 80);
    const Scale s = band ? Scale{2, 7, 6, 9} : scaleFor(paper);
    // The extra millimetre keeps the text clear of the frame, which is drawn at the margin itself.
    PageFlow flow(width, height, s.margin + 1);
    flow.line("Printer test page", s.heading, true, band ? Align::Left : Align::Center);
    flow.line(std::string(info.label) + " · " + std::string(paper.label), s.base, false,
              band ? Align::Left : Align::Center);
    flow.line("Printer: " + (printer.empty() ? std::string("PDF in Downloads") : printer), s.base,
              false, band ? Align::Left : Align::Center);
    flow.line(formatDateTime(context.now) + " · देवनागरी", s.base, false,
              band ? Align::Left : Align::Center);
    DocumentLayout layout = flow.finish(title, 0);
    // The flow worked with the turned size; the layout must give the paper as it is fed, so a band
    // gets its 25 x 280 back. The frame below stays in turned coordinates, like the text.
    layout.widthMm = paper.widthMm;
    layout.heightMm = band ? paper.heightMm : height;
    layout.sideways = band;
    layout.pages.front().frames.push_back(
        Frame{s.margin, s.margin, width - 2 * s.margin, height - 2 * s.margin, 0.3});
    return layout;
}

DocumentLayout documentLayout(DocumentKind kind, const Json& payload, const PrintContext& context,
                              const Paper& paper) {
    // Every enumerator returns from its case, so the line after the switch is reached only by a
    // value outside the enumeration. It is then treated as a receipt, the same fallback as in
    // kindInfo.
    switch (kind) {
        case DocumentKind::Receipt:
            return receiptLayout(payload, context, paper);
        case DocumentKind::Prescription:
            return prescriptionLayout(payload, context, paper);
        case DocumentKind::Wristband:
            return wristbandLayout(payload, context, paper);
        case DocumentKind::IpdFinalBill:
            return ipdFinalBillLayout(payload, context, paper);
        case DocumentKind::TokenSlip:
            return tokenSlipLayout(payload, context, paper);
    }
    return receiptLayout(payload, context, paper);
}

}  // namespace velkor
