/*
 * Registers the commands that list printers, store the printer and paper chosen for a document
 * kind, print a test page and open a printed PDF. Each handler turns its JSON arguments into calls
 * on one shared QtDocumentPrinter: printers_set stores a choice there and printers_list reads it
 * back. The handlers hold that printer by reference, so it must outlive their registration. A
 * refused request comes back as a CommandError that starts with the command's name.
 */
#include "printer_commands.hpp"

#include <QDesktopServices>
#include <QPrinter>
#include <QPrinterInfo>
#include <QUrl>

#include "document_printer.hpp"

namespace velkor {
namespace {

std::string stateName(QPrinter::PrinterState state) {
    switch (state) {
        case QPrinter::Idle:
            return "idle";
        case QPrinter::Active:
            return "printing";
        case QPrinter::Aborted:
            return "stopped";
        case QPrinter::Error:
            return "error";
    }
    // Reached only by a state value outside the four above, as the switch has no default.
    return "idle";
}

// Empty when the id names no document kind, so callers test it before using it. A missing or
// non-text `kind` would throw here, which is why the commands calling this declare it as a String
// argument.
std::optional<DocumentKind> kindArgument(const Json& args) {
    return kindById(args.at("kind").get<std::string>());
}

}  // namespace

void registerPrinterCommands(CommandRegistry& registry, QtDocumentPrinter& printer) {
    registry.addSync("printers_list", {}, [&printer](const Json&) -> CommandResult {
        Json printers = Json::array();
        // Read once before the loop. It is empty when the system has no default printer, and then
        // no named printer is marked as the default.
        const QString fallback = QPrinterInfo::defaultPrinterName();
        for (const QPrinterInfo& info : QPrinterInfo::availablePrinters()) {
            const QString problem = printerProblem(info.printerName());
            printers.push_back({{"name", info.printerName().toStdString()},
                                {"description", info.description().toStdString()},
                                {"isDefault", info.printerName() == fallback},
                                {"state", stateName(info.state())},
                                {"problem", problem.toStdString()}});
        }
        Json kinds = Json::array();
        for (const DocumentKindInfo& info : documentKinds()) {
            Json papers = Json::array();
            for (const Paper& paper : info.papers) {
                papers.push_back(
                    {{"id", std::string(paper.id)}, {"label", std::string(paper.label)}});
            }
            const auto chosen = printer.choice(info.kind);
            kinds.push_back({{"id", std::string(info.id)},
                             {"label", std::string(info.label)},
                             {"papers", papers},
                             {"printer", chosen.printer},
                             {"paper", chosen.paper}});
        }
        return Json{{"printers", printers}, {"kinds", kinds}};
    });
    registry.addSync(
        "printers_set",
        {{"kind", ArgType::String}, {"printer", ArgType::String}, {"paper", ArgType::String}},
        [&printer](const Json& a) -> CommandResult {
            const auto kind = kindArgument(a);
            if (!kind) {
                return CommandError{"printers_set: unknown document kind"};
            }
            const std::string name = a.at("printer").get<std::string>();
            // An empty name skips the check and is stored as it is. Any other name must match an
            // installed printer at this moment, so a printer removed since the list was shown is
            // refused.
            if (!name.empty() &&
                !QPrinterInfo::availablePrinterNames().contains(QString::fromStdString(name))) {
                return CommandError{"printers_set: no printer named \"" + name + "\""};
            }
            printer.setChoice(*kind, {name, a.at("paper").get<std::string>()});
            return Json(nullptr);
        });
    registry.addSync("print_test_page", {{"kind", ArgType::String}},
                     [&printer](const Json& a) -> CommandResult {
                         const auto kind = kindArgument(a);
                         if (!kind) {
                             return CommandError{"print_test_page: unknown document kind"};
                         }
                         return printer.printTestPage(*kind);
                     });
    registry.addSync(
        "print_open_file", {{"file", ArgType::String}}, [&printer](const Json& a) -> CommandResult {
            const std::string file = a.at("file").get<std::string>();
            // The path comes from the caller, and the desktop would start whatever program handles
            // it. Only paths this printer reports as its own output go further.
            if (!printer.wrote(file)) {
                return CommandError{"print_open_file: only documents printed here can be opened"};
            }
            // fromLocalFile takes the text as a path, so a '#' or '%' in a file name is not read
            // as URL syntax.
            if (!QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(file)))) {
                return CommandError{"print_open_file: no program opens PDF files"};
            }
            return Json(nullptr);
        });
}

}  // namespace velkor
