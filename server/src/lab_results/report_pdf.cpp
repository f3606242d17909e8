/*
 * Draws a sample's laboratory report as a PDF held in memory. A running y, in points from the top
 * of the page, goes down through the heading, the patient and sample details, the results table
 * and the sign-off line; each text call returns the height it used, and that moves y on. Small
 * helpers turn numbers, ranges and flags into the text of a cell. The bytes are complete only once
 * the surface has been finished, which is why the end of the drawing has a fixed order.
 */
#include "lab_results/report_pdf.hpp"

#include <cairo-pdf.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace velkor::lab {

namespace {

constexpr double kPageWidth = 595.0;  // A4 in points
constexpr double kPageHeight = 842.0;
constexpr double kMargin = 40.0;
constexpr double kContentWidth = kPageWidth - 2 * kMargin;

// Cairo calls this repeatedly with pieces of the file. The bytes are binary and have no
// terminator, so the length must be passed on; closure is the string given when the surface was
// created.
cairo_status_t append_bytes(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

struct Rgb {
    double r, g, b;
};
constexpr Rgb kInk{0.1, 0.1, 0.12};
constexpr Rgb kMuted{0.35, 0.35, 0.4};
constexpr Rgb kAbnormal{0.7, 0.05, 0.05};

// Draws on a context it borrows, so the context must outlive it. Each drawing call sets its own
// colour and position and doesn't depend on what the last one left behind.
class Page final {
  public:
    explicit Page(cairo_t* cr) : m_cr(cr) {}

    // Writes plain text at (x, y) wrapped to `width`; returns the height it took.
    double text(const std::string& value, double x, double y, double width, const char* font,
                Rgb colour = kInk, bool right = false) {
        std::unique_ptr<PangoLayout, decltype(&g_object_unref)> layout(
            pango_cairo_create_layout(m_cr), g_object_unref);
        std::unique_ptr<PangoFontDescription, decltype(&pango_font_description_free)> desc(
            pango_font_description_from_string(font), pango_font_description_free);
        pango_layout_set_font_description(layout.get(), desc.get());
        // Pango measures in units of 1/PANGO_SCALE point, so the width is scaled up here and the
        // height scaled down on return.
        pango_layout_set_width(layout.get(), static_cast<int>(width * PANGO_SCALE));
        // Breaks inside a word when the word alone is wider than the column, so a long unbroken
        // value stays within its cell.
        pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD_CHAR);
        if (right) pango_layout_set_alignment(layout.get(), PANGO_ALIGN_RIGHT);
        pango_layout_set_text(layout.get(), value.c_str(), static_cast<int>(value.size()));
        cairo_set_source_rgb(m_cr, colour.r, colour.g, colour.b);
        cairo_move_to(m_cr, x, y);
        pango_cairo_show_layout(m_cr, layout.get());
        int w = 0;
        int h = 0;
        pango_layout_get_size(layout.get(), &w, &h);
        return static_cast<double>(h) / PANGO_SCALE;
    }

    void rule(double y, double weight = 0.6) {
        cairo_set_source_rgb(m_cr, 0.75, 0.75, 0.78);
        cairo_set_line_width(m_cr, weight);
        cairo_move_to(m_cr, kMargin, y);
        cairo_line_to(m_cr, kPageWidth - kMargin, y);
        cairo_stroke(m_cr);
    }

    // Emits the current page and goes on with a blank one. The caller must set its own y back to
    // the top.
    void next_page() { cairo_show_page(m_cr); }

  private:
    cairo_t* m_cr;
};

// Prints up to ten significant digits without trailing zeros: 4.50 gives "4.5" and 140.0 gives
// "140". From ten thousand million upwards it changes to exponent form, as in "1e+10".
std::string number_text(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.10g", value);
    return text;
}

// The worded range wins over the numeric limits. Otherwise 3.5 and 5.1 give "3.5 - 5.1", a lone
// minimum gives ">= 3.5", a lone maximum "<= 5.1", and no limits "-". The early returns ensure
// that both limits are present by the last line.
std::string reference_text(const SampleTest& test) {
    if (!test.reference_range_text.empty()) return test.reference_range_text;
    if (!test.reference_range_min && !test.reference_range_max) return "-";
    if (!test.reference_range_max) return ">= " + number_text(*test.reference_range_min);
    if (!test.reference_range_min) return "<= " + number_text(*test.reference_range_max);
    return number_text(*test.reference_range_min) + " - " + number_text(*test.reference_range_max);
}

std::string result_text(const SampleTest& test) {
    std::string text;
    if (test.result_numeric) text = number_text(*test.result_numeric);
    if (!test.result_value.empty()) text += (text.empty() ? "" : " ") + test.result_value;
    return text.empty() ? "-" : text;
}

std::string flag_label(const std::string& flag) {
    if (flag == "H") return "H (High)";
    if (flag == "L") return "L (Low)";
    if (flag == "A") return "A (Abnormal)";
    return flag;
}

}  // namespace

// The sample's status isn't checked here: the sign-off line is printed in any case, so the caller
// has to pass a sample that has been signed off. Throws when cairo reports an error on the
// surface.
std::string render_report_pdf(const ReportHeader& header, const SampleRecord& sample) {
    // Declared before the surface because cairo writes into it through a pointer until the surface
    // is finished.
    std::string pdf;
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
        cairo_pdf_surface_create_for_stream(append_bytes, &pdf, kPageWidth, kPageHeight),
        cairo_surface_destroy);
    std::unique_ptr<cairo_t, decltype(&cairo_destroy)> cr(cairo_create(surface.get()),
                                                          cairo_destroy);
    Page page(cr.get());

    double y = kMargin;
    y += page.text(header.hospital_name, kMargin, y, kContentWidth, "Sans Bold 16");
    if (!header.hospital_address.empty()) {
        y += page.text(header.hospital_address, kMargin, y, kContentWidth, "Sans 9", kMuted);
    }
    y += 4;
    y += page.text("Laboratory Report", kMargin, y, kContentWidth, "Sans Bold 12");
    y += 6;
    page.rule(y, 1.2);
    y += 8;

    const double half = kContentWidth / 2;
    // Draws a label and its value side by side and returns the taller of the two plus a gap of 3,
    // so a value that wraps pushes down the next pair.
    const auto pair = [&](const std::string& label, const std::string& value, double x,
                          double top) {
        const double h1 = page.text(label, x, top, 90, "Sans Bold 9", kMuted);
        const double h2 = page.text(value, x + 92, top, half - 96, "Sans 9");
        return std::max(h1, h2) + 3;
    };
    const std::string name = sample.first_name + " " + sample.last_name;
    // The two halves keep separate heights, so a long name on the left doesn't move the barcode
    // side; the longer half then decides where the table starts.
    double left = y;
    double right = y;
    left += pair("Patient", name, kMargin, left);
    left += pair("MRN", sample.mrn, kMargin, left);
    left += pair("Gender", sample.gender, kMargin, left);
    if (!sample.diagnosis.empty()) left += pair("Diagnosis", sample.diagnosis, kMargin, left);
    right += pair("Barcode", sample.barcode, kMargin + half, right);
    right += pair("Sample", sample.sample_type, kMargin + half, right);
    right += pair("Collected", header.collected_local, kMargin + half, right);
    y = std::max(left, right) + 6;
    page.rule(y);
    y += 8;

    // Each width is 5 points less than the step to the next column, for example 165 - 160, which
    // keeps neighbouring cells apart. The last column runs to the right margin. Change both arrays
    // together.
    const double columns[] = {kMargin, kMargin + 165, kMargin + 260, kMargin + 320, kMargin + 415};
    const double widths[] = {160, 90, 55, 90, kContentWidth - 415};
    const char* headings[] = {"Test", "Result", "Unit", "Reference", "Flag"};
    for (int i = 0; i < 5; ++i) page.text(headings[i], columns[i], y, widths[i], "Sans Bold 9");
    y += 16;
    page.rule(y);
    y += 5;
    for (const auto& test : sample.tests) {
        const bool abnormal = !test.abnormal_flag.empty();
        const Rgb colour = abnormal ? kAbnormal : kInk;
        const char* font = abnormal ? "Sans Bold 9" : "Sans 9";
        const double heights[] = {
            page.text(test.test_name, columns[0], y, widths[0], "Sans 9"),
            page.text(result_text(test), columns[1], y, widths[1], font, colour),
            page.text(test.unit, columns[2], y, widths[2], "Sans 9", kMuted),
            page.text(reference_text(test), columns[3], y, widths[3], "Sans 9", kMuted),
            page.text(flag_label(test.abnormal_flag), columns[4], y, widths[4], font, colour)};
        // The tallest cell sets the row's height, so a wrapped test name can't run into the row
        // below.
        y += *std::max_element(std::begin(heights), std::end(heights)) + 5;
        // Tested after the row is drawn: past 842 - 40 - 80 = 722 the next row, or the closing
        // lines if this was the last, starts on a new page. The column headings aren't drawn again
        // there.
        if (y > kPageHeight - kMargin - 80) {
            page.next_page();
            y = kMargin;
        }
    }
    page.rule(y);
    y += 10;
    y += page.text("Values marked H, L or A are outside the reference.", kMargin, y, kContentWidth,
                   "Sans Italic 8", kMuted);
    y += 14;
    y += page.text("Signed off by " + sample.signed_off_by_name + " on " + header.signed_off_local,
                   kMargin, y, kContentWidth, "Sans Bold 9");
    page.text("End of report", kMargin, kPageHeight - kMargin - 12, kContentWidth, "Sans 8", kMuted,
              true);

    // The context goes first, then finishing the surface writes out the last page and the end of
    // the file. The status is read after that so it also covers those final writes.
    cr.reset();
    cairo_surface_finish(surface.get());
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
        throw std::runtime_error("the report could not be rendered");
    }
    surface.reset();
    return pdf;
}

}  // namespace velkor::lab
