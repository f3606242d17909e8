// Serving one file in a fresh process, the way the host's first requests meet it: nothing decoded
// or allocated before. One measurement per run (the process is the cold state), printed in µs:
//
//   velkor_cold_serve serve <key>       the host's path (request resolution, table, decode)
//   velkor_cold_serve plain <key>       a plain Brotli decode of the same stored bytes
//   velkor_cold_serve prefetched <key>  the host's path with the start-up prefetch, asked while
//                                       the engine would still be starting (after 100 ms)
//
// scripts/bench.sh runs the modes interleaved and takes medians.
#include <brotli/decode.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>
#include <string_view>
#include <thread>

#include "allocator_tuning.hpp"
#include "asset_prefetch.hpp"
#include "embedded_assets.hpp"
#include "request_resolver.hpp"

namespace {

using Clock = std::chrono::steady_clock;

struct Time {
    double wall = 0;
    double cpu = 0;
};

double threadCpuMicroseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

template <typename F>
Time measure(F&& work) {
    const auto start = Clock::now();
    const double cpuStart = threadCpuMicroseconds();
    work();
    return {std::chrono::duration<double, std::micro>(Clock::now() - start).count(),
            threadCpuMicroseconds() - cpuStart};
}

}  // namespace

int main(int argc, char** argv) {
    using namespace velkor;
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s serve|plain|prefetched <key>\n", argv[0]);
        return 2;
    }
    tuneAllocatorForAssetServing();  // as the host does at start-up
    const std::string_view mode = argv[1];
    const std::string key = argv[2];
    const AssetTable table(kEmbeddedAssets);
    const AssetBlob* blob = table.find(key);
    if (blob == nullptr) {
        std::fprintf(stderr, "%s is not in the table\n", key.c_str());
        return 1;
    }
    const SecurityPolicy policy({});
    std::size_t served = 0;
    Time time;
    if (mode == "serve") {
        const RequestResolver resolver(table, policy, PolicyDelivery::Meta, {});
        time = measure([&] { served = resolver.resolve(key).body.size(); });
    } else if (mode == "plain") {
        time = measure([&] {
            std::string out(blob->size, '\0');
            std::size_t size = out.size();
            BrotliDecoderDecompress(blob->compressedSize, kEmbeddedAssets.data + blob->offset,
                                    &size, reinterpret_cast<std::uint8_t*>(out.data()));
            served = size;
        });
    } else if (mode == "prefetched") {
        AssetPrefetch prefetch(table, "/index.html");
        const RequestResolver resolver(table, policy, PolicyDelivery::Meta, {}, &prefetch);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        time = measure([&] { served = resolver.resolve(key).body.size(); });
    } else {
        std::fprintf(stderr, "unknown mode %s\n", argv[1]);
        return 2;
    }
    if (served != blob->size) {
        std::fprintf(stderr, "served %zu of %u bytes\n", served, blob->size);
        return 1;
    }
    std::printf("%.1f %.1f\n", time.wall, time.cpu);
    return 0;
}
