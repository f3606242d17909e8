/*
 * Turns a map of files into the arrays an asset table reads. Equal contents are merged first, then
 * compressed in parallel, joined into one data block, and finally the keys are put in perfect-hash
 * order. Blobs keep the order in which their contents were first met, so the thread count does not
 * affect the layout.
 */
#include "asset_table_builder.hpp"

#include <brotli/encode.h>

#include <atomic>
#include <stdexcept>
#include <thread>

#include "perfect_hash.hpp"

namespace velkor {
namespace {

std::string compress(const std::string& content) {
    std::string out(BrotliEncoderMaxCompressedSize(content.size()) + 16, '\0');
    // In: the room in the buffer; out: the length of the stream, to which the buffer is then cut.
    std::size_t size = out.size();
    if (BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC,
                              content.size(), reinterpret_cast<const std::uint8_t*>(content.data()),
                              &size, reinterpret_cast<std::uint8_t*>(out.data())) == 0) {
        throw std::runtime_error("brotli compression failed");
    }
    out.resize(size);
    return out;
}

}  // namespace

BuiltAssetTable buildAssetTable(const std::map<std::string, std::string>& files, unsigned threads) {
    // One blob per distinct content.
    std::vector<const std::string*> contents;
    std::map<std::string_view, std::uint32_t> blobOfContent;
    std::vector<std::string> keys;
    std::vector<std::uint32_t> blobOfKey;
    for (const auto& [key, content] : files) {
        // emplace keeps an existing entry, so a repeated content yields its first index: contents
        // x, y, x give blobs 0, 1, 0 and only two are stored.
        const auto [it, added] =
            blobOfContent.emplace(content, static_cast<std::uint32_t>(contents.size()));
        if (added) {
            contents.push_back(&content);
        }
        keys.push_back(key);
        blobOfKey.push_back(it->second);
    }

    std::vector<std::string> compressed(contents.size());
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < std::max(1U, threads); ++t) {
        workers.emplace_back([&] {
            // The shared counter hands each index to one thread, and the result vector already has
            // its full size, so the threads write to separate elements without a lock.
            for (std::size_t i = next++; i < contents.size(); i = next++) {
                compressed[i] = compress(*contents[i]);
            }
        });
    }
    for (auto& w : workers) {
        w.join();
    }

    BuiltAssetTable table;
    for (std::size_t i = 0; i < contents.size(); ++i) {
        // The offset is the block's length before this stream is added: streams of 10 and 7 bytes
        // start at 0 and 10.
        table.blobs.push_back({static_cast<std::uint32_t>(table.data.size()),
                               static_cast<std::uint32_t>(compressed[i].size()),
                               static_cast<std::uint32_t>(contents[i]->size())});
        table.data += compressed[i];
    }
    const PerfectHashLayout layout = buildPerfectHash(keys);
    table.seeds = layout.seeds;
    for (const std::size_t k : layout.keyOfSlot) {
        table.keys.push_back(keys[k]);
        table.blobOfSlot.push_back(blobOfKey[k]);
    }
    // The entries hold views into table.keys, so they are made only after that vector has stopped
    // growing; a reallocation would move short strings and leave the views dangling.
    for (std::size_t s = 0; s < table.keys.size(); ++s) {
        table.entries.push_back({table.keys[s], table.blobOfSlot[s]});
    }
    return table;
}

}  // namespace velkor
