/*
 * Registers the print commands from one table, so they share a single handler that joins a fixed
 * prefix to the string argument and writes the result to the descriptor.
 */
#include "print_commands.hpp"

#include <array>

#include "output_line.hpp"

namespace velkor {

void registerPrintCommands(CommandRegistry& registry, int fd) {
    struct PrintCommand final {
        const char* name;
        const char* arg;
        const char* prefix;
        RunOn runOn;
    };
    static constexpr std::array<PrintCommand, 4> kCommands{{
        {"print_receipt", "receiptJson", "PRINT_RECEIPT: ", RunOn::Caller},
        {"print_prescription", "rxJson", "PRINT_PRESCRIPTION: ", RunOn::Caller},
        {"print_wristband", "patientJson", "PRINT_WRISTBAND: ", RunOn::Caller},
        {"print_ipd_final_bill", "admissionId",
         "PRINT_IPD_FINAL_BILL: admission_id=", RunOn::Worker},
    }};
    for (const PrintCommand& c : kCommands) {
        // Declaring the argument as a string here matches the handler, which reads it as one under
        // the same name. The row and descriptor are captured by value, so the handler stays valid
        // after this function returns.
        registry.add(c.name, {{c.arg, ArgType::String}}, c.runOn,
                     [c, fd](const Json& args, const Reply& reply) {
                         // The payload is written exactly as received, line breaks included.
                         writeLine(fd, std::string(c.prefix) + args.at(c.arg).get<std::string>());
                         reply(Json(nullptr));
                     });
    }
}

}  // namespace velkor
