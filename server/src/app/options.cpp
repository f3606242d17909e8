/*
 * Turns the command line into an Options value. Parsing starts from the defaults in the struct,
 * lets the environment replace the demo password, then walks the arguments from left to right, so
 * a later option overrides an earlier one. Numbers pass through one range-checked reader, and the
 * seeding counts are found through a small table. The first mistake ends the walk with
 * parsed.error set and the options only partly filled, so a caller has to look at the error before
 * using them.
 */
#include "app/options.hpp"

#include <charconv>
#include <cstdlib>
#include <utility>

namespace velkor {

namespace {

// Accepts text only when all of it is a number from min to max, both included. "80x" fails because
// reading stops before the end, "+5" and " 5" because from_chars takes neither a plus sign nor
// leading spaces, and a number too large for T through ec. On failure out keeps its old value.
template <typename T>
bool read_number(const std::string& text, T& out, T min, T max) {
    T value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc{} || end != text.data() + text.size() || value < min ||
        value > max) {
        return false;
    }
    out = value;
    return true;
}

// The count an option such as --seed-beds sets, or null for any other option.
int* scale_count(seed::ScaleCounts& counts, const std::string& arg) {
    // The table holds pointers into the caller's struct, so a write through the returned pointer
    // lands directly in the options. It is built on each call because the addresses depend on
    // counts. A new kind of count needs a row here and a line in usage().
    const std::pair<const char*, int*> kinds[] = {
        {"--seed-tokens", &counts.waiting_tokens}, {"--seed-beds", &counts.beds},
        {"--seed-batches", &counts.batches},       {"--seed-invoices", &counts.invoices},
        {"--seed-payments", &counts.payments},     {"--seed-lab-orders", &counts.lab_orders}};
    for (const auto& [name, count] : kinds) {
        if (arg == name) {
            return count;
        }
    }
    return nullptr;
}

}  // namespace

// The defaults in this text are typed by hand and must follow the initialisers in Options: 3700
// for the port, 900 for the access token and so on. The limits of 4 streams per session and 8 per
// user are shown for information; no option sets them.
std::string usage() {
    return R"(Usage: velkor-devserver [options]

  --host ADDRESS          address to listen on (default 127.0.0.1)
  --port PORT             port to listen on (default 3700; 0 picks a free port)
  --data DIR              folder of the database and the signing key (default ./velkor-data)
  --demo                  seed demo data when the database is new
  --demo-password TEXT    password of every demo account (default Velkor@2026;
                          also read from the environment variable VELKOR_DEMO_PASSWORD)
  --seed-patients N       fill the registry up to N patients (measurements)
  --seed-scale            a hospital's size for measurements: 500 waiting tokens in ENT,
                          1,000 beds (7 in 10 admitted), 5,000 stock batches, 10,000
                          invoices, 5,000 payments today, 500 lab orders today
  --seed-tokens N, --seed-beds N, --seed-batches N, --seed-invoices N,
  --seed-payments N, --seed-lab-orders N
                          fill one of those kinds up to N (after --seed-scale: instead of it)
  --static DIR            serve a built client at /, unknown page paths answer index.html
  --access-ttl SECONDS    access token lifetime (default 900)
  --refresh-ttl SECONDS   refresh token lifetime (default 604800, 7 days)
  --allow-origin ORIGIN   also allow this browser origin (repeatable)
  --sse-heartbeat-ms MS   idle time before an event stream sends a ping (default 15000)
  --threads N             workers answering API calls (default 16)
  --max-streams N         event streams open at once (default 64); each session may
                          hold 4 and each user 8
  --max-connections N     connections held at once (default 256)
  --log-requests          print one line per request (method, path, status)
  --speech-model DIR      US-English speech model for dictation
                          (default /usr/share/pocketsphinx/model/en-us)
  --synchronous MODE      SQLite durability, FULL (default) or NORMAL (measurements only:
                          may lose the last acknowledged writes on a power cut)
  --help                  show this text
)";
}

ParsedOptions parse_options(const std::vector<std::string>& args) {
    ParsedOptions parsed;
    Options& o = parsed.options;
    // Read before the arguments so that --demo-password wins over the environment. A variable that
    // is set but empty counts as unset and leaves the built-in default.
    if (const char* password = std::getenv("VELKOR_DEMO_PASSWORD"); password && *password) {
        o.demo_password = password;
    }
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Takes the next argument as the option's value and moves i onto it, so the loop does not
        // read it again as an option. The value is taken whatever it looks like: "--host --demo"
        // sets the host to "--demo". arg stays bound to the option itself, so messages written
        // after the move still name the option.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                parsed.error = arg + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string text;
        if (arg == "--help" || arg == "-h") {
            parsed.show_help = true;
        } else if (arg == "--demo") {
            o.demo = true;
        } else if (arg == "--seed-scale") {
            // Replaces all the counts at once, so order matters: "--seed-scale --seed-beds 50"
            // ends with 50 beds, while "--seed-beds 50 --seed-scale" loses the 50.
            o.seed_scale = seed::kHospitalScale;
        } else if (int* count = scale_count(o.seed_scale, arg)) {
            if (!value(text)) {
                return parsed;
            }
            // Zero is accepted, so "--seed-scale --seed-tokens 0" keeps the other kinds and drops
            // the waiting tokens.
            if (!read_number(text, *count, 0, 1'000'000)) {
                parsed.error = arg + ": '" + text + "' is not an accepted number";
                return parsed;
            }
        } else if (arg == "--log-requests") {
            o.log_requests = true;
        } else if (arg == "--host") {
            if (!value(o.host)) {
                return parsed;
            }
        } else if (arg == "--data") {
            if (!value(text)) {
                return parsed;
            }
            o.data_dir = text;
        } else if (arg == "--speech-model") {
            if (!value(text)) {
                return parsed;
            }
            o.speech_model_dir = text;
        } else if (arg == "--static") {
            if (!value(text)) {
                return parsed;
            }
            o.static_dir = text;
        } else if (arg == "--allow-origin") {
            if (!value(text)) {
                return parsed;
            }
            // Appends where the other options overwrite; repeating the option therefore adds
            // origins. The text is stored as given, duplicates included.
            o.allowed_origins.push_back(text);
        } else if (arg == "--synchronous") {
            if (!value(text)) {
                return parsed;
            }
            // The comparison is exact, so "full" in lower case is refused. After this check,
            // anything but FULL can only be NORMAL.
            if (text != "FULL" && text != "NORMAL") {
                parsed.error = "--synchronous must be FULL or NORMAL";
                return parsed;
            }
            o.synchronous_full = text == "FULL";
        } else if (arg == "--demo-password") {
            if (!value(text)) {
                return parsed;
            }
            // An empty password on the command line is an error, whereas an empty environment
            // variable is merely ignored.
            if (text.empty()) {
                parsed.error = "--demo-password must not be empty";
                return parsed;
            }
            o.demo_password = text;
        } else if (arg == "--port" || arg == "--access-ttl" || arg == "--refresh-ttl" ||
                   arg == "--seed-patients" || arg == "--sse-heartbeat-ms" || arg == "--threads" ||
                   arg == "--max-streams" || arg == "--max-connections") {
            if (!value(text)) {
                return parsed;
            }
            // Stays false unless one of the checks below accepts the value. The names tested there
            // must match the list in the condition above: a name added only to that list would be
            // reported as a number that is not accepted, whatever its value.
            bool ok = false;
            if (arg == "--port") {
                ok = read_number(text, o.port, 0, 65535);
            }
            if (arg == "--access-ttl") {
                // T is spelled out because the limits are int literals and the field is 64 bits
                // wide, so the compiler could not deduce a single type. The upper limit equals 365
                // days in seconds.
                ok = read_number<std::int64_t>(text, o.access_ttl_seconds, 1, 31'536'000);
            }
            if (arg == "--refresh-ttl") {
                ok = read_number<std::int64_t>(text, o.refresh_ttl_seconds, 1, 31'536'000);
            }
            if (arg == "--seed-patients") {
                ok = read_number(text, o.seed_patients, 0, 10'000'000);
            }
            if (arg == "--sse-heartbeat-ms") {
                ok = read_number(text, o.sse_heartbeat_ms, 10, 600'000);
            }
            if (arg == "--threads") {
                ok = read_number(text, o.worker_threads, 1, 1024);
            }
            if (arg == "--max-streams") {
                ok = read_number(text, o.max_streams, 1, 4096);
            }
            if (arg == "--max-connections") {
                ok = read_number(text, o.max_connections, 8, 16384);
            }
            if (!ok) {
                parsed.error = arg + ": '" + text + "' is not an accepted number";
                return parsed;
            }
        } else {
            // Stray words end here too: "--demo yes" reports "unknown option yes", because --demo
            // takes no value.
            parsed.error = "unknown option " + arg;
            return parsed;
        }
    }
    // Reached when every argument was read. --help does not stop the loop, so show_help and an
    // error can both be set when a bad argument follows it.
    return parsed;
}

}  // namespace velkor
