#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace velkor {

struct Options {
    std::string host = "127.0.0.1";
    int port = 3700;
    std::filesystem::path data_dir = "velkor-data";
    bool demo = false;
    std::optional<std::filesystem::path> static_dir;
    std::int64_t access_ttl_seconds = 900;
    std::int64_t refresh_ttl_seconds = 7 * 24 * 3600;
    std::vector<std::string> allowed_origins;
    // Password of every demo account, hashed when the demo data is seeded.
    std::string demo_password = "Velkor@2026";
    // Fills the registry up to this many patients (for measurements).
    int seed_patients = 0;
    int sse_heartbeat_ms = 15000;
    int worker_threads = 64;
    bool log_requests = false;
};

struct ParsedOptions {
    Options options;
    bool show_help = false;
    std::string error;  // not empty when the command line could not be read
};

ParsedOptions parse_options(const std::vector<std::string>& args);
std::string usage();

}  // namespace velkor
