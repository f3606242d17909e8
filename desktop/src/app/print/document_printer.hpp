#pragma once

#include <QString>
#include <set>
#include <string>

#include "print/layout.hpp"
#include "print/print_text.hpp"
#include "print_commands.hpp"
#include "settings_store.hpp"

namespace velkor {

// The host's printing: per document kind a printer and paper from the settings store
// (velkor-printers.json); with a printer chosen the document goes to it through CUPS without a
// dialog, with none it is saved as a PDF in the downloads folder under the document's name.
class QtDocumentPrinter final : public DocumentPrinter {
  public:
    struct Choice final {
        std::string printer;  // empty: a PDF in Downloads
        std::string paper;
    };

    explicit QtDocumentPrinter(SettingsStore& settings);

    void print(DocumentKind kind, Json payload, Json facility, Reply reply) override;

    // On the event loop's thread.
    CommandResult printTestPage(DocumentKind kind);
    Choice choice(DocumentKind kind);
    void setChoice(DocumentKind kind, const Choice& choice);
    // Whether `path` is a PDF this process wrote (the only files the page may ask to open).
    [[nodiscard]] bool wrote(const std::string& path) const { return m_files.contains(path); }

  private:
    CommandResult send(const DocumentLayout& layout, const std::string& printer);
    [[nodiscard]] static PrintContext context(const Json& facility);

    SettingsStore& m_settings;
    std::set<std::string> m_files;
};

// Why `printer` cannot take a job now (missing, stopped, refusing jobs, out of paper), or
// empty when it can.
QString printerProblem(const QString& printer);

}  // namespace velkor
