// Serving from the embedded table, measured against a plain copy of the same bytes.
#include <benchmark/benchmark.h>

#include <cstring>

#include "allocator_tuning.hpp"
#include "embedded_assets.hpp"
#include "request_resolver.hpp"

namespace velkor {
namespace {

// The largest embedded script module (or, without one, the largest file).
std::string largestModule(const AssetTable& table) {
    std::string best;
    std::uint32_t bestSize = 0;
    bool bestIsScript = false;
    for (const AssetSlot& slot : table.data().entries) {
        const bool script = slot.key.ends_with(".js");
        const std::uint32_t size = table.data().blobs[slot.blob].size;
        if ((script && !bestIsScript) || (script == bestIsScript && size > bestSize)) {
            best = slot.key;
            bestSize = size;
            bestIsScript = script;
        }
    }
    return best;
}

const AssetTable& table() {
    static const AssetTable t(kEmbeddedAssets);
    return t;
}

void BM_LookupAndDecompressLargestModule(benchmark::State& state) {
    const std::string key = largestModule(table());
    for (auto _ : state) {
        auto bytes = table().read(key);
        benchmark::DoNotOptimize(bytes);
    }
    const auto* blob = table().find(key);
    state.SetLabel(key + " " + std::to_string(blob->size) + " B, stored " +
                   std::to_string(blob->compressedSize) + " B");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * blob->size);
}
BENCHMARK(BM_LookupAndDecompressLargestModule)->Unit(benchmark::kMicrosecond);

void BM_PlainCopyOfLargestModule(benchmark::State& state) {
    const std::string source = table().read(largestModule(table())).value();
    for (auto _ : state) {
        std::string copy(source.size(), '\0');
        std::memcpy(copy.data(), source.data(), source.size());
        benchmark::DoNotOptimize(copy);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * source.size());
}
BENCHMARK(BM_PlainCopyOfLargestModule)->Unit(benchmark::kMicrosecond);

void BM_ResolveClientRouteWithPolicy(benchmark::State& state) {
    const SecurityPolicy policy({"injected();"});
    const RequestResolver resolver(table(), policy, PolicyDelivery::Meta, {});
    for (auto _ : state) {
        auto response = resolver.resolve("/reception?x=1");
        benchmark::DoNotOptimize(response);
    }
}
BENCHMARK(BM_ResolveClientRouteWithPolicy)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velkor

// The host tunes its allocator at start-up; measure under the same conditions.
int main(int argc, char** argv) {
    velkor::tuneAllocatorForAssetServing();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
