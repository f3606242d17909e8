#pragma once

#include <string>
#include <vector>

namespace velkor {

// A printed document as data: what goes where on each page, in millimetres from the top left of
// the page (of the turned frame for documents printed sideways). The Qt shell only paints it.

enum class Align { Left, Center, Right };

struct TextRun final {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    std::string text;
    double sizePt = 9;
    bool bold = false;
    Align align = Align::Left;
    // Wraps at word boundaries inside the box; otherwise one line, cut short with an ellipsis.
    bool wrap = false;
};

// A filled rectangle: rules, underlines.
struct Rule final {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
};

// An outlined rectangle.
struct Frame final {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    double strokeMm = 0.3;
};

// Bars and spaces of a linear barcode, left to right, the first a bar.
struct Barcode final {
    double x = 0;
    double y = 0;
    double height = 0;
    double moduleMm = 0.33;
    std::vector<int> widths;
};

struct LayoutPage final {
    std::vector<TextRun> texts;
    std::vector<Rule> rules;
    std::vector<Frame> frames;
    std::vector<Barcode> barcodes;
};

struct DocumentLayout final {
    // The document's name: the print job's title and the PDF's file name.
    std::string title;
    // The paper as it goes through the printer.
    double widthMm = 0;
    double heightMm = 0;
    // Drawn sideways: the pages' coordinates are those of the paper turned a quarter to the
    // left (heightMm wide, widthMm high), as for a wristband strip.
    bool sideways = false;
    std::vector<LayoutPage> pages;
};

}  // namespace velkor
