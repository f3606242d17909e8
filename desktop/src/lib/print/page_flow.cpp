#include "page_flow.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace velkor {
namespace {

constexpr double kMmPerPt = 25.4 / 72.0;
constexpr double kLineSpacing = 1.3;
// Average advance of a glyph, in ems, kept wide so a wrapped cell never runs short of lines.
constexpr double kGlyphEm = 0.56;
constexpr double kBoldGlyphEm = 0.62;
constexpr double kMinRollExtraMm = 20;

// Characters as the reader counts them: UTF-8 continuation bytes and combining Devanagari
// signs (which sit on the letter before them) take no room of their own.
std::size_t visibleLength(const std::string& text) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if ((byte & 0xC0U) == 0x80U) {
            continue;
        }
        // U+0900-U+097F: E0 A4 80 - E0 A5 BF; signs U+093A-U+094F and U+0951-U+0957.
        if (byte == 0xE0 && i + 2 < text.size()) {
            const auto b1 = static_cast<unsigned char>(text[i + 1]);
            const auto b2 = static_cast<unsigned char>(text[i + 2]);
            const unsigned code = ((byte & 0x0FU) << 12U) | ((b1 & 0x3FU) << 6U) | (b2 & 0x3FU);
            if ((code >= 0x093A && code <= 0x094F) || (code >= 0x0951 && code <= 0x0957) ||
                (code >= 0x0900 && code <= 0x0903)) {
                continue;
            }
        }
        ++count;
    }
    return count;
}

}  // namespace

PageFlow::PageFlow(double widthMm, double heightMm, double marginMm)
    : m_width(widthMm), m_height(heightMm), m_margin(marginMm), m_y(marginMm), m_pages(1) {}

double PageFlow::room() const {
    if (m_height <= 0) {
        return std::numeric_limits<double>::infinity();
    }
    return m_height - m_margin - m_y;
}

double PageFlow::lineHeight(double sizePt) { return sizePt * kMmPerPt * kLineSpacing; }

int PageFlow::estimatedLines(const std::string& text, double widthMm, double sizePt, bool bold) {
    if (text.empty()) {
        return 1;
    }
    const double glyph = sizePt * kMmPerPt * (bold ? kBoldGlyphEm : kGlyphEm);
    const auto perLine = std::max<std::size_t>(1, static_cast<std::size_t>(widthMm / glyph));
    int lines = 0;
    // Each paragraph on its own lines; words move whole to the next line.
    std::size_t start = 0;
    while (start <= text.size()) {
        auto end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::size_t used = 0;
        int paragraphLines = 1;
        std::size_t pos = start;
        while (pos < end) {
            auto space = text.find(' ', pos);
            if (space == std::string::npos || space > end) {
                space = end;
            }
            std::size_t word = visibleLength(text.substr(pos, space - pos));
            const std::size_t need = used == 0 ? word : used + 1 + word;
            if (need <= perLine) {
                used = need;
            } else if (used == 0) {
                // A word longer than the line breaks across lines.
                paragraphLines += static_cast<int>((word - 1) / perLine);
                used = word % perLine;
            } else {
                ++paragraphLines;
                while (word > perLine) {
                    ++paragraphLines;
                    word -= perLine;
                }
                used = word;
            }
            pos = space + 1;
        }
        lines += paragraphLines;
        start = end + 1;
    }
    return std::max(lines, 1);
}

void PageFlow::line(std::string text, double sizePt, bool bold, Align align) {
    row({Cell{0, contentWidth(), std::move(text), sizePt, bold, align, false}});
}

void PageFlow::row(std::vector<Cell> cells) {
    double height = 0;
    for (const Cell& c : cells) {
        const int lines = c.wrap ? estimatedLines(c.text, c.width, c.sizePt, c.bold) : 1;
        height = std::max(height, lines * lineHeight(c.sizePt));
    }
    keep(height);
    for (Cell& c : cells) {
        page().texts.push_back(TextRun{m_margin + c.x, m_y, c.width, height, std::move(c.text),
                                       c.sizePt, c.bold, c.align, c.wrap});
    }
    m_y += height;
}

void PageFlow::rule(double thicknessMm) {
    keep(thicknessMm + 1);
    m_y += 0.5;
    page().rules.push_back(Rule{m_margin, m_y, contentWidth(), thicknessMm});
    m_y += thicknessMm + 0.5;
}

void PageFlow::gap(double mm) {
    if (room() < mm) {
        newPage();
        return;
    }
    m_y += mm;
}

void PageFlow::keep(double mm) {
    if (room() < mm && m_y > m_margin) {
        newPage();
    }
}

void PageFlow::newPage() {
    m_pages.emplace_back();
    m_y = m_margin;
}

DocumentLayout PageFlow::finish(std::string title, double bottomMarginMm) {
    DocumentLayout layout;
    layout.title = std::move(title);
    layout.widthMm = m_width;
    // A roll's slip is never shorter than it is wide: printers (and CUPS) turn landscape-shaped
    // pages sideways.
    layout.heightMm = m_height > 0
                          ? m_height
                          : std::max(std::ceil(m_y + bottomMarginMm), m_width + kMinRollExtraMm);
    layout.pages = std::move(m_pages);
    return layout;
}

}  // namespace velkor
