/*
 * Renders a discharge summary as an A4 PDF built in memory and returned as a string of bytes. One
 * Writer carries a vertical cursor down the page: text is shaped into a Pango layout, measured,
 * moved to a new page if it would pass the bottom limit, then drawn, and the cursor advances by
 * the measured height plus a gap. The render function drives that Writer from top to bottom, so
 * the order of its calls is the order on paper. Cairo passes its output to a callback that appends
 * to the string, which is complete only once the surface has been finished.
 */
#include "discharge/summary_pdf.hpp"

#include <cairo-pdf.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace velkor::discharge {

namespace {

constexpr double kPageWidth = 595.0;  // A4 in points
constexpr double kPageHeight = 842.0;
constexpr double kMargin = 40.0;
constexpr double kContentWidth = kPageWidth - 2 * kMargin;
// The lowest y a block may reach: 842 - 40 - 20 = 782, which leaves 20 points free above the
// bottom margin.
constexpr double kBottom = kPageHeight - kMargin - 20;

// Cairo may call this several times for one document, so the bytes are appended, never assigned.
// The closure is the string given when the surface was created and must outlive that surface.
cairo_status_t append_bytes(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

struct Rgb {
    double r, g, b;
};
constexpr Rgb kInk{0.1, 0.1, 0.12};
constexpr Rgb kMuted{0.35, 0.35, 0.4};

using LayoutPtr = std::unique_ptr<PangoLayout, decltype(&g_object_unref)>;

// A page cursor: blocks of plain text go below one another and start a new page when the next
// block would not fit.
class Writer final {
  public:
    explicit Writer(cairo_t* cr) : m_cr(cr) {}

    LayoutPtr layout(const std::string& value, double width, const char* font) {
        LayoutPtr layout(pango_cairo_create_layout(m_cr), g_object_unref);
        std::unique_ptr<PangoFontDescription, decltype(&pango_font_description_free)> desc(
            pango_font_description_from_string(font), pango_font_description_free);
        pango_layout_set_font_description(layout.get(), desc.get());
        // Pango counts in units of 1/PANGO_SCALE point, so widths are scaled up here and heights
        // scaled back down in height().
        pango_layout_set_width(layout.get(), static_cast<int>(width * PANGO_SCALE));
        // Breaks between words where possible and inside a word that is wider than the column, so
        // a long unbroken value stays within its cell.
        pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD_CHAR);
        pango_layout_set_text(layout.get(), value.c_str(), static_cast<int>(value.size()));
        return layout;
    }

    static double height(PangoLayout* layout) {
        int w = 0;
        int h = 0;
        pango_layout_get_size(layout, &w, &h);
        return static_cast<double>(h) / PANGO_SCALE;
    }

    // Leaves the cursor alone and returns the height drawn, so row() can place several cells at
    // the same y and the callers decide how far to advance.
    double draw(PangoLayout* layout, double x, double y, Rgb colour) {
        cairo_set_source_rgb(m_cr, colour.r, colour.g, colour.b);
        cairo_move_to(m_cr, x, y);
        pango_cairo_show_layout(m_cr, layout);
        return height(layout);
    }

    void room_for(double needed) {
        // The second condition stops a block taller than a page from producing an empty page
        // first: at the top margin there is nothing to gain from another break.
        if (y + needed > kBottom && y > kMargin) {
            cairo_show_page(m_cr);
            y = kMargin;
        }
    }

    void block(const std::string& value, const char* font, Rgb colour = kInk, double gap = 3) {
        auto l = layout(value, kContentWidth, font);
        room_for(height(l.get()));
        y += draw(l.get(), kMargin, y, colour) + gap;
    }

    // A labelled paragraph; left out when there is nothing to say.
    void section(const std::string& label, const std::string& value) {
        if (value.empty()) return;
        auto heading = layout(label, kContentWidth, "Sans Bold 10");
        auto body = layout(value, kContentWidth, "Sans 9");
        room_for(height(heading.get()) + std::min(height(body.get()), 40.0));
        y += draw(heading.get(), kMargin, y, kInk) + 2;
        room_for(height(body.get()));
        y += draw(body.get(), kMargin, y, kInk) + 8;
    }

    // One row of cells at the given columns.
    void row(const std::vector<std::string>& cells, const double* columns, const double* widths,
             const char* font) {
        // All cells are laid out and measured before any is drawn, because the page break has to
        // be decided from the tallest one. `columns` and `widths` need at least as many entries as
        // `cells`.
        std::vector<LayoutPtr> layouts;
        double tallest = 0;
        for (std::size_t i = 0; i < cells.size(); ++i) {
            layouts.push_back(layout(cells[i], widths[i], font));
            tallest = std::max(tallest, height(layouts.back().get()));
        }
        room_for(tallest);
        for (std::size_t i = 0; i < layouts.size(); ++i) {
            draw(layouts[i].get(), columns[i], y, kInk);
        }
        y += tallest + 4;
    }

    // Draws at the cursor without moving it, so callers add their own space below. The grey set
    // here does not leak into later text, since draw() sets its colour each time.
    void rule(double weight = 0.6) {
        cairo_set_source_rgb(m_cr, 0.75, 0.75, 0.78);
        cairo_set_line_width(m_cr, weight);
        cairo_move_to(m_cr, kMargin, y);
        cairo_line_to(m_cr, kPageWidth - kMargin, y);
        cairo_stroke(m_cr);
    }

    double y = kMargin;

  private:
    cairo_t* m_cr;
};

// A code not listed here, the empty one included, prints as "Stable", so a new condition needs its
// own line.
std::string condition_label(const std::string& code) {
    if (code == "IMPROVED") return "Improved";
    if (code == "UNCHANGED") return "Unchanged";
    if (code == "DETERIORATED") return "Deteriorated";
    return "Stable";
}

// A missing type prints as a dash, while a code that is present but not listed falls through to
// the regular discharge label.
std::string type_label(const std::optional<std::string>& code) {
    if (!code) return "-";
    if (*code == "LAMA") return "Leave Against Medical Advice (LAMA)";
    if (*code == "DAMA") return "Discharge Against Medical Advice (DAMA)";
    if (*code == "DEATH") return "Death";
    if (*code == "REFERRED") return "Referred to another facility";
    return "Regular / Routine Discharge";
}

}  // namespace

std::string render_summary_pdf(const SummaryHeader& header, const Stay& stay,
                               const Summary& summary) {
    // Declared before the surface so that it is destroyed after it: the surface holds a pointer to
    // this string and may still write while being torn down, also when an exception leaves the
    // function.
    std::string pdf;
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
        cairo_pdf_surface_create_for_stream(append_bytes, &pdf, kPageWidth, kPageHeight),
        cairo_surface_destroy);
    std::unique_ptr<cairo_t, decltype(&cairo_destroy)> cr(cairo_create(surface.get()),
                                                          cairo_destroy);
    Writer page(cr.get());

    page.block(header.hospital_name, "Sans Bold 16", kInk, 0);
    if (!header.hospital_address.empty()) page.block(header.hospital_address, "Sans 9", kMuted);
    page.y += 4;
    page.block("Discharge Summary", "Sans Bold 12", kInk, 6);
    page.rule(1.2);
    page.y += 8;

    const double half = kContentWidth / 2;
    const double pair_columns[] = {kMargin, kMargin + 92, kMargin + half, kMargin + half + 92};
    // With half = 257.5 the left value starts at 132 and is 161.5 wide, ending at 293.5, 4 points
    // short of the second label at 297.5.
    const double pair_widths[] = {90, half - 96, 90, half - 96};
    const auto pairs = [&](const std::string& l1, const std::string& v1, const std::string& l2,
                           const std::string& v2) {
        page.row({l1, v1, l2, v2}, pair_columns, pair_widths, "Sans 9");
    };
    pairs("Patient", stay.first_name + " " + stay.last_name, "IPD No.", stay.admission_number);
    pairs("MRN", stay.mrn, "Ward / Bed", stay.ward_name + " - " + stay.bed_number);
    pairs("Gender", stay.gender, "Doctor",
          stay.doctor_name.empty() ? "-" : "Dr. " + stay.doctor_name);
    pairs("Admitted", header.admitted_local, "Discharged", header.discharged_local);
    pairs("Discharge Type", type_label(stay.discharge_type), "Condition",
          condition_label(summary.discharge_condition));
    page.y += 2;
    page.rule();
    page.y += 8;

    page.section("Final Diagnosis", summary.final_diagnosis);
    page.section("Hospital Course", summary.hospital_course);
    page.section("Procedures Performed", summary.procedures_performed);

    if (!summary.medications.empty()) {
        page.block("Discharge Medications", "Sans Bold 10", kInk, 3);
        const double columns[] = {kMargin, kMargin + 200, kMargin + 310, kMargin + 410};
        // Columns are 5 points apart, and the last one starts at 450 with a width of 105, ending
        // at 555, exactly on the right margin.
        const double widths[] = {195, 105, 95, kContentWidth - 410};
        page.row({"Medication", "Dose", "Frequency", "Duration"}, columns, widths, "Sans Bold 9");
        for (const auto& m : summary.medications) {
            page.row({m.name, m.dose, m.frequency, m.duration.empty() ? "" : m.duration + " days"},
                     columns, widths, "Sans 9");
        }
        page.y += 6;
    }
    page.section("Diet Advice", summary.diet_advice);
    page.section("Activity Advice", summary.activity_advice);
    page.section("Discharge Instructions", summary.discharge_instructions);
    if (summary.follow_up_date) page.section("Follow-up Date", *summary.follow_up_date);

    // Keeps the rule and the signature line together: 8 points of gap and 22 for the text. Without
    // it the rule could end one page and the line start the next.
    page.room_for(30);
    page.rule();
    page.y += 8;
    std::string signed_line = "Finalised";
    if (summary.finalized_by_name) signed_line += " by " + *summary.finalized_by_name;
    if (!header.finalized_local.empty()) signed_line += " on " + header.finalized_local;
    page.block(signed_line, "Sans Bold 9");

    // The order matters: the context lets go of the surface, finishing writes the remaining output
    // through append_bytes, and only then does the status cover the whole document. A surface
    // keeps its first error, so one check at the end also catches earlier write failures.
    cr.reset();
    cairo_surface_finish(surface.get());
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
        throw std::runtime_error("the discharge summary could not be rendered");
    }
    surface.reset();
    return pdf;
}

}  // namespace velkor::discharge
