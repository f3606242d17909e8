#pragma once

#include "commands.hpp"

namespace velkor {

// Registers print_receipt, print_prescription, print_wristband and print_ipd_final_bill. Each
// writes its document's data as one line to `fd` (standard output in the application) and
// answers null, also when the line cannot be written.
void registerPrintCommands(CommandRegistry& registry, int fd);

}  // namespace velkor
