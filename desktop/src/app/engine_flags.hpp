#pragma once

namespace velkor {

// The engine's extra command-line arguments, set before it starts (the start-up benchmark's
// floor program uses the same).
inline constexpr char kEngineFlagsVariable[] = "QTWEBENGINE_CHROMIUM_FLAGS";
inline constexpr char kEngineFlags[] =
    "--disable-features=msWebOOUI,msPdfOOUI,msSmartScreenProtection --disable-gpu";

}  // namespace velkor
