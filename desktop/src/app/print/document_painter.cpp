/*
 * Draws a document laid out in millimetres onto a QPrinter. paintDocument sets the paper, opens
 * the painter and derives the dots per millimetre from the printer's resolution; the Painter class
 * then scales and draws each page's rules, frames, barcodes and texts. Failures come back as
 * translated sentences, and the first one stops the work.
 */
#include "document_painter.hpp"

#include <QCoreApplication>
#include <QFont>
#include <QFontMetricsF>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <cmath>

namespace velkor {
namespace {

constexpr double kMmPerInch = 25.4;
// Latin text in DejaVu Sans; fontconfig supplies Lohit for Devanagari, shaped by HarfBuzz.
constexpr const char* kFontFamily = "DejaVu Sans";

// Borrows the QPainter, which must outlive it. Positions and lengths pass through px(); at 1200
// dpi, 10 mm becomes about 472 dots.
class Painter final {
  public:
    Painter(QPainter& painter, double dotsPerMm) : m_painter(painter), m_dots(dotsPerMm) {}

    [[nodiscard]] double px(double mm) const { return mm * m_dots; }

    void text(const TextRun& run) {
        QFont font(QString::fromLatin1(kFontFamily));
        // Point sizes are not passed through px(), since Qt scales them by the printer's
        // resolution itself.
        font.setPointSizeF(run.sizePt);
        font.setBold(run.bold);
        // No Latin ligatures, so that "fi" and "ffl" stay letters a reader can search and copy;
        // scripts that need shaping to be legible (Devanagari) are still shaped.
        font.setStyleStrategy(QFont::PreferNoShaping);
        m_painter.setFont(font);
        const QRectF rect(px(run.x), px(run.y), px(run.width), px(run.height));
        int flags = Qt::AlignTop;
        switch (run.align) {
            case Align::Left:
                flags |= Qt::AlignLeft;
                break;
            case Align::Center:
                flags |= Qt::AlignHCenter;
                break;
            case Align::Right:
                flags |= Qt::AlignRight;
                break;
        }
        QString value = QString::fromStdString(run.text);
        if (run.wrap) {
            flags |= Qt::TextWordWrap;
        } else {
            // Measured for the printer, because widths at screen resolution would cut the text at
            // the wrong place.
            const QFontMetricsF metrics(font, m_painter.device());
            value = metrics.elidedText(value, Qt::ElideRight, rect.width());
        }
        m_painter.drawText(rect, flags, value);
    }

    void barcode(const Barcode& code) {
        // Edges rounded once each, so that bars keep their ratios at any resolution.
        double modules = 0;
        bool bar = true;
        // Widths alternate between bar and gap, starting with a bar: 2, 1, 3 paints modules 0 to 2
        // and 3 to 6. Each edge is computed from the start of the code, so rounding errors do not
        // add up.
        for (const int width : code.widths) {
            if (bar) {
                const double left = std::round(px(code.x + modules * code.moduleMm));
                const double right = std::round(px(code.x + (modules + width) * code.moduleMm));
                m_painter.fillRect(QRectF(left, px(code.y), right - left, px(code.height)),
                                   Qt::black);
            }
            modules += width;
            bar = !bar;
        }
    }

    void page(const LayoutPage& page) {
        for (const Rule& r : page.rules) {
            // A hairline is kept at least one dot thick: 0.01 mm at 1200 dpi would be only about
            // half a dot.
            m_painter.fillRect(QRectF(px(r.x), px(r.y), px(r.width), std::max(1.0, px(r.height))),
                               Qt::black);
        }
        for (const Frame& f : page.frames) {
            QPen pen(Qt::black);
            pen.setWidthF(px(f.strokeMm));
            m_painter.setPen(pen);
            m_painter.drawRect(QRectF(px(f.x), px(f.y), px(f.width), px(f.height)));
        }
        // Replaces the frames' wide pen and sets the colour for the text, which is drawn with the
        // pen.
        m_painter.setPen(Qt::black);
        for (const Barcode& b : page.barcodes) {
            barcode(b);
        }
        for (const TextRun& t : page.texts) {
            text(t);
        }
    }

  private:
    QPainter& m_painter;
    double m_dots;
};

}  // namespace

QString paintDocument(const DocumentLayout& layout, QPrinter& printer) {
    // ExactMatch keeps Qt from swapping the size for a standard paper of nearly the same
    // dimensions.
    const QPageSize size(QSizeF(layout.widthMm, layout.heightMm), QPageSize::Millimeter,
                         QString::fromStdString(layout.title), QPageSize::ExactMatch);
    // Puts the origin at the corner of the paper, not of the printable area, so layout positions
    // count from the paper's edge.
    printer.setFullPage(true);
    if (!printer.setPageLayout(QPageLayout(size, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                                           QPageLayout::Millimeter))) {
        return QCoreApplication::translate("velkor", "The printer does not take this paper size");
    }
    printer.setDocName(QString::fromStdString(layout.title));
    QPainter painter;
    if (!painter.begin(&printer)) {
        return QCoreApplication::translate("velkor", "The printer could not be opened");
    }
    painter.setRenderHint(QPainter::TextAntialiasing);
    const double dots = printer.resolution() / kMmPerInch;
    Painter draw(painter, dots);
    for (std::size_t i = 0; i < layout.pages.size(); ++i) {
        // begin() has already opened the first page, so a new one is asked for only from the
        // second on.
        if (i > 0 && !printer.newPage()) {
            painter.end();
            return QCoreApplication::translate("velkor", "The printer could not start a new page");
        }
        // Without the save and restore, the turn for a sideways page would add to that of the page
        // before.
        painter.save();
        if (layout.sideways) {
            // Turned a quarter to the left: the frame's width runs up the paper.
            painter.translate(0, draw.px(layout.heightMm));
            // A point (x, y) of the layout lands at (y, heightMm - x) on the paper: on paper 80 mm
            // high, (10, 5) goes to (5, 70).
            painter.rotate(-90);
        }
        draw.page(layout.pages[i]);
        painter.restore();
    }
    // Ended explicitly, because the destructor could not report a failure to finish the document.
    if (!painter.end()) {
        return QCoreApplication::translate("velkor",
                                           "The document could not be sent to the printer");
    }
    return {};
}

}  // namespace velkor
