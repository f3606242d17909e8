#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "seed/scale_counts.hpp"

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
    // Fills tokens, beds, batches, invoices, payments and lab orders up to these (measurements).
    seed::ScaleCounts seed_scale;
    int sse_heartbeat_ms = 15000;
    // Workers answering API calls; event streams have workers of their own.
    int worker_threads = 16;
    // Event streams open at once (each holds a worker of its own), and per session and user.
    int max_streams = 64;
    int streams_per_session = 4;
    int streams_per_user = 8;
    // Connections held at once, open streams included; each may buffer one request.
    int max_connections = 256;
    // Time from a request's first byte to its last.
    int request_timeout_ms = 10000;
    bool log_requests = false;
    // The speech recogniser's US-English model (Debian's pocketsphinx-en-us); transcription is
    // unavailable while it is missing.
    std::filesystem::path speech_model_dir = "/usr/share/pocketsphinx/model/en-us";
    // SQLite's `synchronous` setting: FULL keeps acknowledged writes through a power cut; NORMAL
    // only exists to measure what FULL costs.
    bool synchronous_full = true;
};

struct ParsedOptions {
    Options options;
    bool show_help = false;
    std::string error;  // not empty when the command line could not be read
};

ParsedOptions parse_options(const std::vector<std::string>& args);
std::string usage();

}  // namespace velkor
