/*
 * Handles exactly one argument, matched in full; anything else returns nothing, and the caller
 * goes on to start the application.
 */
#include "build_query.hpp"

#include <cstdio>
#include <string_view>

#include "app_identity.hpp"
#include "update/updater_config.hpp"

namespace velkor {

std::optional<int> answerBuildQuery(int argc, char** argv) {
    if (argc != 2) {
        return std::nullopt;
    }
    const std::string_view arg = argv[1];
    std::string_view answer;
    if (arg == "--version") {
        answer = appVersion();
    } else if (arg == "--update-key") {
        answer = updaterConfig().publicKey;
    } else {
        return std::nullopt;
    }
    std::printf("%.*s\n", static_cast<int>(answer.size()), answer.data());
    // Output may sit in the buffer until here, so a failed write shows up as exit code 1.
    return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace velkor
