/*
 * Turns a fixed table of print commands into entries of a command registry. A call first writes
 * its prefix and payload to `fd`; without a printer that ends it with a null answer. With one, the
 * document argument and the optional facility argument are parsed from text into JSON objects and
 * handed over together with `reply`, so the printer gives the final answer. A parsing failure is
 * answered here, after the line has already been written.
 */
#include "print_commands.hpp"

#include <array>

#include "output_line.hpp"

namespace velkor {
namespace {

struct PrintCommand final {
    const char* name;
    const char* arg;
    const char* prefix;
    RunOn runOn;
    DocumentKind kind;
    // The argument holding the document's JSON (for the final bill, not the one of the line).
    const char* document;
};

constexpr std::array<PrintCommand, 5> kCommands{{
    {"print_receipt", "receiptJson", "PRINT_RECEIPT: ", RunOn::Caller, DocumentKind::Receipt,
     "receiptJson"},
    {"print_prescription", "rxJson", "PRINT_PRESCRIPTION: ", RunOn::Caller,
     DocumentKind::Prescription, "rxJson"},
    {"print_wristband", "patientJson", "PRINT_WRISTBAND: ", RunOn::Caller, DocumentKind::Wristband,
     "patientJson"},
    {"print_ipd_final_bill", "admissionId", "PRINT_IPD_FINAL_BILL: admission_id=", RunOn::Worker,
     DocumentKind::IpdFinalBill, "accountJson"},
    {"print_token_slip", "tokenJson", "PRINT_TOKEN_SLIP: ", RunOn::Caller, DocumentKind::TokenSlip,
     "tokenJson"},
}};

// A JSON object carried as text in argument `name`; nullopt with the rejection when it is not.
std::optional<Json> objectArgument(const PrintCommand& c, const Json& args, const char* name,
                                   bool required, std::string& error) {
    // An absent argument and an explicit null are treated alike: an error when required, otherwise
    // an empty object, so the printer receives an object either way.
    const auto it = args.find(name);
    if (it == args.end() || it->is_null()) {
        if (required) {
            error = std::string(c.name) + ": missing argument \"" + name + "\"";
            return std::nullopt;
        }
        return Json::object();
    }
    if (!it->is_string()) {
        error = std::string(c.name) + ": argument \"" + name + "\" must be a string";
        return std::nullopt;
    }
    // With exceptions switched off, bad JSON comes back as a discarded value. Valid JSON of
    // another kind, such as `[1]` or `3`, is turned down too.
    Json parsed = Json::parse(it->get<std::string>(), nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) {
        error = std::string(c.name) + ": " + name + " is not a JSON object";
        return std::nullopt;
    }
    return parsed;
}

}  // namespace

void registerPrintCommands(CommandRegistry& registry, int fd, DocumentPrinter* printer) {
    for (const PrintCommand& c : kCommands) {
        // The registry is told about `c.arg` alone; objectArgument does the checking for
        // `accountJson` and `facilityJson`. The handler keeps the raw `printer` pointer, so the
        // printer must outlive the registered commands.
        registry.add(c.name, {{c.arg, ArgType::String}}, c.runOn,
                     [c, fd, printer](const Json& args, const Reply& reply) {
                         // The payload is written exactly as received, line breaks included.
                         writeLine(fd, std::string(c.prefix) + args.at(c.arg).get<std::string>());
                         if (printer == nullptr) {
                             reply(Json(nullptr));
                             return;
                         }
                         std::string error;
                         // The facility is looked at once the document has parsed, so `error`
                         // holds the first failure.
                         auto document = objectArgument(c, args, c.document, true, error);
                         auto facility = document
                                             ? objectArgument(c, args, "facilityJson", false, error)
                                             : std::nullopt;
                         if (!document || !facility) {
                             reply(CommandError{error});
                             return;
                         }
                         printer->print(c.kind, std::move(*document), std::move(*facility), reply);
                     });
    }
}

}  // namespace velkor
