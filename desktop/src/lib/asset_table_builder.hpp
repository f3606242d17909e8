#pragma once

#include <map>
#include <string>
#include <vector>

#include "asset_table.hpp"

namespace velkor {

// An asset table under construction: what the generator writes out as source, and what tests
// use directly through view().
struct BuiltAssetTable final {
    std::vector<std::uint32_t> seeds;
    std::vector<std::string> keys;          // per slot
    std::vector<std::uint32_t> blobOfSlot;  // per slot
    std::vector<AssetBlob> blobs;
    std::string data;                // concatenated Brotli streams
    std::vector<AssetSlot> entries;  // views into keys, for view()

    [[nodiscard]] AssetTableData view() const {
        return {seeds, entries, blobs, reinterpret_cast<const unsigned char*>(data.data())};
    }
};

// Compresses each file (request path -> content) with Brotli at best quality, stores identical
// contents once and lays the keys out by perfect hash. Compression runs on `threads` threads.
BuiltAssetTable buildAssetTable(const std::map<std::string, std::string>& files,
                                unsigned threads = 1);

}  // namespace velkor
