// Serving from the embedded table (warm: the process has served before), measured against a plain
// Brotli decode of the same stored bytes. The cold case is cold_serve.cpp.
#include <benchmark/benchmark.h>
#include <brotli/decode.h>

#include "allocator_tuning.hpp"
#include "asset_prefetch.hpp"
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
        // A script beats a non-script whatever its size; within the same kind the larger wins and
        // a tie keeps the earlier entry. With a 900 B page, a 100 B .js and a 5000 B style sheet
        // in that order, the .js replaces the page and the style sheet is then skipped. An empty
        // table leaves the key empty.
        if ((script && !bestIsScript) || (script == bestIsScript && size > bestSize)) {
            best = slot.key;
            bestSize = size;
            bestIsScript = script;
        }
    }
    return best;
}

// Built on the first call and then shared by the benchmarks, so the registrations that run before
// main do not touch it.
const AssetTable& table() {
    static const AssetTable t(kEmbeddedAssets);
    return t;
}

// The entry script: the first file the page waits for.
std::string entryChunk() {
    const auto keys = startupAssetKeys(table().read("/index.html").value_or(""));
    for (const auto& key : keys) {
        if (key.ends_with(".js")) {
            return key;
        }
    }
    // Reached when no start-up key ends in .js; the entry and largest-module benchmarks then
    // measure the same file.
    return largestModule(table());
}

// Call it after the timing loop, when the iteration count is final. The key must be in the table,
// because the result of find is dereferenced.
void label(benchmark::State& state, const std::string& key) {
    const auto* blob = table().find(key);
    state.SetLabel(key + " " + std::to_string(blob->size) + " B, stored " +
                   std::to_string(blob->compressedSize) + " B");
    // Counts decoded bytes, not stored ones, so serve and plainDecode report comparable rates:
    // 1000 iterations of a 50,000 B file count as 50 MB.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * blob->size);
}

void serve(benchmark::State& state, const std::string& key) {
    const SecurityPolicy policy({"injected();"});
    // Policy and resolver are set up outside the loop, which leaves only resolve and the release
    // of its response in the timing.
    const RequestResolver resolver(table(), policy, PolicyDelivery::Meta, {});
    for (auto _ : state) {
        auto response = resolver.resolve(key);
        benchmark::DoNotOptimize(response);
    }
    label(state, key);
}

void plainDecode(benchmark::State& state, const std::string& key) {
    const AssetBlob& blob = *table().find(key);
    for (auto _ : state) {
        // Allocated inside the loop so that the baseline also pays for a fresh output buffer on
        // each pass.
        std::string out(blob.size, '\0');
        // Brotli reads this as the buffer's capacity and overwrites it with the decoded length, so
        // it is set again for each pass.
        std::size_t size = out.size();
        BrotliDecoderDecompress(blob.compressedSize, kEmbeddedAssets.data + blob.offset, &size,
                                reinterpret_cast<std::uint8_t*>(out.data()));
        benchmark::DoNotOptimize(out);
    }
    label(state, key);
}

void BM_ServeEntryChunk(benchmark::State& state) { serve(state, entryChunk()); }
BENCHMARK(BM_ServeEntryChunk)->Unit(benchmark::kMicrosecond);

void BM_PlainDecodeEntryChunk(benchmark::State& state) { plainDecode(state, entryChunk()); }
BENCHMARK(BM_PlainDecodeEntryChunk)->Unit(benchmark::kMicrosecond);

void BM_ServeLargestModule(benchmark::State& state) { serve(state, largestModule(table())); }
BENCHMARK(BM_ServeLargestModule)->Unit(benchmark::kMicrosecond);

void BM_PlainDecodeLargestModule(benchmark::State& state) {
    plainDecode(state, largestModule(table()));
}
BENCHMARK(BM_PlainDecodeLargestModule)->Unit(benchmark::kMicrosecond);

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
    // Runs before the benchmarks, and so before the first table() call constructs the table.
    velkor::tuneAllocatorForAssetServing();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
