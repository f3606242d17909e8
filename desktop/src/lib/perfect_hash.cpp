/*
 * Builds a table in which n keys fill exactly n slots. Keys are grouped into buckets, and for each
 * bucket a seed is searched that sends all its keys to free slots. The hash formulas here and in
 * perfectHashSlot must stay identical, or lookups will miss the slots chosen at build time.
 */
#include "perfect_hash.hpp"

#include <algorithm>
#include <limits>
#include <numeric>
#include <set>
#include <stdexcept>

namespace velkor {

std::uint64_t seededHash(std::string_view key, std::uint64_t seed) {
    // FNV-1a over the bytes, finished with a splitmix64 round so nearby seeds decorrelate.
    std::uint64_t h = 0xcbf29ce484222325ULL ^ (seed * 0x9e3779b97f4a7c15ULL);
    for (const unsigned char c : key) {
        h ^= c;
        h *= 0x100000001b3ULL;
    }
    h ^= h >> 30;
    h *= 0xbf58476d1ce4e5b9ULL;
    h ^= h >> 27;
    h *= 0x94d049bb133111ebULL;
    h ^= h >> 31;
    return h;
}

PerfectHashLayout buildPerfectHash(const std::vector<std::string>& keys) {
    // Equal keys hash alike under every seed, so their bucket could never be placed.
    if (std::set<std::string>(keys.begin(), keys.end()).size() != keys.size()) {
        throw std::invalid_argument("perfect hash: duplicate keys");
    }
    PerfectHashLayout layout;
    const std::size_t n = keys.size();
    if (n == 0) {
        return layout;
    }
    // Rounds up to about four keys per bucket: 9 keys give (9 + 3) / 4 = 3 buckets.
    const std::size_t bucketCount = std::max<std::size_t>(1, (n + 3) / 4);
    layout.seeds.assign(bucketCount, 0);
    layout.keyOfSlot.assign(n, std::numeric_limits<std::size_t>::max());

    std::vector<std::vector<std::size_t>> buckets(bucketCount);
    for (std::size_t i = 0; i < n; ++i) {
        buckets[seededHash(keys[i], 0) % bucketCount].push_back(i);
    }
    std::vector<std::size_t> order(bucketCount);
    std::iota(order.begin(), order.end(), 0);
    // Large buckets go first, while many slots are free, because all their keys must fit under one
    // seed. The stable sort keeps the order fixed for equal sizes.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return buckets[a].size() > buckets[b].size();
    });

    std::vector<bool> used(n, false);
    std::vector<std::size_t> slots;
    for (const std::size_t b : order) {
        if (buckets[b].empty()) {
            continue;
        }
        for (std::uint32_t seed = 0;; ++seed) {
            if (seed == std::numeric_limits<std::uint32_t>::max()) {
                throw std::runtime_error("perfect hash: no displacement found");
            }
            slots.clear();
            bool fits = true;
            for (const std::size_t k : buckets[b]) {
                // The added 1 keeps slot hashes apart from seed 0, which chose the bucket.
                const std::size_t s = seededHash(keys[k], std::uint64_t{seed} + 1) % n;
                // A slot may be taken by an earlier bucket or by another key of this one; slots
                // are marked used only once the whole bucket fits.
                if (used[s] || std::find(slots.begin(), slots.end(), s) != slots.end()) {
                    fits = false;
                    break;
                }
                slots.push_back(s);
            }
            if (!fits) {
                continue;
            }
            layout.seeds[b] = seed;
            for (std::size_t j = 0; j < slots.size(); ++j) {
                used[slots[j]] = true;
                layout.keyOfSlot[slots[j]] = buckets[b][j];
            }
            break;
        }
    }
    return layout;
}

}  // namespace velkor
