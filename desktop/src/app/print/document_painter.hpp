#pragma once

#include <QString>

#include "print/layout.hpp"

class QPrinter;

namespace velkor {

// Sets the printer's paper to the layout's and paints every page onto it. Empty when done, else
// what went wrong.
QString paintDocument(const DocumentLayout& layout, QPrinter& printer);

}  // namespace velkor
