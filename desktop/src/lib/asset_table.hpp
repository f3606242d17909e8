#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace velkor {

// One stored file: a Brotli stream inside the table's data block.
struct AssetBlob final {
    std::uint32_t offset;
    std::uint32_t compressedSize;
    std::uint32_t size;  // decompressed
};

// One slot of the perfect hash: a request path and the blob it names. Several keys may name
// the same blob (identical files are stored once).
struct AssetSlot final {
    std::string_view key;
    std::uint32_t blob;
};

// The table as the asset generator emits it.
struct AssetTableData final {
    std::span<const std::uint32_t> seeds;
    std::span<const AssetSlot> entries;
    std::span<const AssetBlob> blobs;
    const unsigned char* data;
};

class AssetTable final {
  public:
    explicit AssetTable(const AssetTableData& data) : m_data(data) {}

    // Exact-key lookup; nullptr when the key is not in the table.
    [[nodiscard]] const AssetBlob* find(std::string_view key) const;
    // Decompressed bytes of the key's file, or nothing when it is absent.
    [[nodiscard]] std::optional<std::string> read(std::string_view key) const;
    [[nodiscard]] std::size_t size() const { return m_data.entries.size(); }
    [[nodiscard]] const AssetTableData& data() const { return m_data; }

  private:
    AssetTableData m_data;
};

// Brotli decompression of a whole stream whose decompressed size is known.
std::optional<std::string> brotliDecompress(std::span<const unsigned char> compressed,
                                            std::size_t size);

}  // namespace velkor
