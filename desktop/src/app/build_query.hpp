#pragma once

#include <optional>

namespace velkor {

// Answers `--version` (the version of this build) and `--update-key` (its compiled-in update
// public key, empty when it has none) on standard output without starting the window, so that
// scripts/release.sh can check an executable before it packages it. The exit code, or nothing
// when the arguments ask for neither.
std::optional<int> answerBuildQuery(int argc, char** argv);

}  // namespace velkor
