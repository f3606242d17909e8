#pragma once

#include <string>
#include <vector>

#include "layout.hpp"

namespace velkor {

// Lays a document out from the top down: rows of text cells, rules and gaps, starting a new page
// when the next row does not fit (or growing the page, on a roll). Text is measured with a
// deliberately wide estimate of the glyphs so that a wrapped cell gets room for its lines.
class PageFlow final {
  public:
    struct Cell final {
        double x = 0;  // from the left margin
        double width = 0;
        std::string text;
        double sizePt = 9;
        bool bold = false;
        Align align = Align::Left;
        bool wrap = false;
    };

    // `heightMm` 0: a roll, one page as long as the content.
    PageFlow(double widthMm, double heightMm, double marginMm);

    [[nodiscard]] double contentWidth() const { return m_width - 2 * m_margin; }
    [[nodiscard]] double y() const { return m_y; }
    // Room left on this page (a roll never runs out).
    [[nodiscard]] double room() const;

    // One full-width line.
    void line(std::string text, double sizePt, bool bold = false, Align align = Align::Left);
    // One row of cells; its height is that of its tallest cell.
    void row(std::vector<Cell> cells);
    void rule(double thicknessMm = 0.25);
    void gap(double mm);
    // Starts a new page unless `mm` still fits on this one.
    void keep(double mm);
    void newPage();
    LayoutPage& page() { return m_pages.back(); }

    // The pages; a roll's single page is cut just below the content.
    DocumentLayout finish(std::string title, double bottomMarginMm);

    static double lineHeight(double sizePt);
    // How many lines `text` takes in `width` mm, by the estimate.
    static int estimatedLines(const std::string& text, double widthMm, double sizePt, bool bold);

  private:
    double m_width;
    double m_height;
    double m_margin;
    double m_y;
    std::vector<LayoutPage> m_pages;
};

}  // namespace velkor
