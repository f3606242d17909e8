#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velkor {

// Hash-and-displace perfect hashing. A key first picks a bucket with seed 0; the bucket's
// displacement seed then picks its slot. Every key of the build set lands in its own slot, so a
// lookup is two hashes and one key comparison, with no probing.
std::uint64_t seededHash(std::string_view key, std::uint64_t seed);

inline std::size_t perfectHashSlot(std::string_view key, std::span<const std::uint32_t> seeds,
                                   std::size_t slotCount) {
    if (seeds.empty() || slotCount == 0) {
        return 0;
    }
    const auto bucket = seededHash(key, 0) % seeds.size();
    return seededHash(key, std::uint64_t{seeds[bucket]} + 1) % slotCount;
}

struct PerfectHashLayout final {
    std::vector<std::uint32_t> seeds;    // one displacement seed per bucket
    std::vector<std::size_t> keyOfSlot;  // index into the input keys, one slot per key
};

// Builds the layout for distinct keys; throws std::invalid_argument on duplicates.
PerfectHashLayout buildPerfectHash(const std::vector<std::string>& keys);

}  // namespace velkor
