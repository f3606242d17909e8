#pragma once

#include "commands.hpp"
#include "print/documents.hpp"

namespace velkor {

// Lays out and prints a document (the Qt shell's printing). `reply` answers where it went:
// {"printer": name} or {"file": path}; or the failure.
class DocumentPrinter {
  public:
    DocumentPrinter() = default;
    DocumentPrinter(const DocumentPrinter&) = delete;
    DocumentPrinter& operator=(const DocumentPrinter&) = delete;
    virtual ~DocumentPrinter() = default;

    // `payload`: the document's parsed JSON; `facility`: {"name", "timeZone"} when the client
    // sent them (an empty object otherwise). May be called from any thread.
    virtual void print(DocumentKind kind, Json payload, Json facility, Reply reply) = 0;
};

// Registers print_receipt, print_prescription, print_wristband, print_ipd_final_bill and
// print_token_slip. Each writes its document's data as one line to `fd` (standard output in the
// application), also when that cannot be written; then, with a `printer`, the document is laid
// out from its JSON and printed, and the answer says where it went; without one the answer is
// null. An optional `facilityJson` argument names the facility and its time zone.
// print_ipd_final_bill lays the bill out from its optional `accountJson` (the account's view).
void registerPrintCommands(CommandRegistry& registry, int fd, DocumentPrinter* printer = nullptr);

}  // namespace velkor
