/*
 * Looks up a request path in the asset table and unpacks its Brotli stream. read() gets the blob
 * from find(); its offset and sizes select the stream in the shared data block and fix the output
 * length. An absent key and a stream that fails to decode both come back as nothing.
 */
#include "asset_table.hpp"

#include <brotli/decode.h>

#include "perfect_hash.hpp"

namespace velkor {

const AssetBlob* AssetTable::find(std::string_view key) const {
    if (m_data.entries.empty()) {
        return nullptr;
    }
    const auto slot = perfectHashSlot(key, m_data.seeds, m_data.entries.size());
    const AssetSlot& entry = m_data.entries[slot];
    // The hash gives unknown keys a slot too, so the stored key decides.
    if (entry.key != key) {
        return nullptr;
    }
    return &m_data.blobs[entry.blob];
}

std::optional<std::string> AssetTable::read(std::string_view key) const {
    const AssetBlob* blob = find(key);
    if (blob == nullptr) {
        return std::nullopt;
    }
    return brotliDecompress({m_data.data + blob->offset, blob->compressedSize}, blob->size);
}

std::optional<std::string> brotliDecompress(std::span<const unsigned char> compressed,
                                            std::size_t size) {
    std::string out(size, '\0');
    std::size_t outSize = size;
    // An empty file still has a one-byte Brotli stream.
    const auto result = BrotliDecoderDecompress(compressed.size(), compressed.data(), &outSize,
                                                reinterpret_cast<std::uint8_t*>(out.data()));
    // outSize goes in as the capacity and comes back as the bytes written, so a stream shorter
    // than recorded is also rejected.
    if (result != BROTLI_DECODER_RESULT_SUCCESS || outSize != size) {
        return std::nullopt;
    }
    return out;
}

}  // namespace velkor
