#pragma once

#include "commands.hpp"

namespace velkor {

class QtDocumentPrinter;

// The printers screen's operations: printers_list (the system's printers, the document kinds
// with their papers and choices), printers_set, print_test_page; and print_open_file, which
// opens a PDF the host saved.
void registerPrinterCommands(CommandRegistry& registry, QtDocumentPrinter& printer);

}  // namespace velkor
