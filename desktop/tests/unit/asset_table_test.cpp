/*
 * Checks the perfect hash that places asset keys and the table built on it. The hash tests look at
 * the layout alone, while the table tests go from a file list through buildAssetTable and view()
 * to find and read. Between them they pin down exact matching, sharing of equal contents, and
 * refusal of damaged data.
 */
#include "asset_table.hpp"

#include <gtest/gtest.h>

#include <set>

#include "asset_table_builder.hpp"
#include "perfect_hash.hpp"

namespace velkor {
namespace {

TEST(PerfectHash, PlacesEveryKeyInItsOwnSlotAndFindsItThere) {
    std::vector<std::string> keys;
    // The stride gives 700 distinct names of differing length, from module-0.js to
    // module-5535381.js.
    for (int i = 0; i < 700; ++i)
        keys.push_back("/assets/module-" + std::to_string(i * 7919) + ".js");
    const auto layout = buildPerfectHash(keys);
    ASSERT_EQ(layout.keyOfSlot.size(), keys.size());
    // As many distinct entries as slots means that no key holds two slots.
    EXPECT_EQ(std::set<std::size_t>(layout.keyOfSlot.begin(), layout.keyOfSlot.end()).size(),
              keys.size());
    for (std::size_t k = 0; k < keys.size(); ++k) {
        // The key count passed here has to be the one the seeds were built for.
        const auto slot = perfectHashSlot(keys[k], layout.seeds, keys.size());
        EXPECT_EQ(layout.keyOfSlot[slot], k) << keys[k];
    }
}

TEST(PerfectHash, RejectsDuplicateKeys) {
    // Equal keys land in the same slot whatever the seeds, so no layout can exist for them.
    EXPECT_THROW(buildPerfectHash({"/a", "/b", "/a"}), std::invalid_argument);
}

TEST(AssetTable, FindsExactKeysOnlyAndStoresIdenticalFilesOnce) {
    const std::string big(20000, 'x');
    const auto built = buildAssetTable({
        {"/index.html", "<!doctype html><title>t</title>"},
        {"/assets/a-1.js", "export const a = 1;\n"},
        {"/assets/a-2.js", "export const a = 1;\n"},  // same bytes, another name
        {"/big.txt", big},
        {"/empty.txt", ""},
    });
    const AssetTable table(built.view());
    EXPECT_EQ(table.size(), 5U);
    // Five names need four blobs, since the two scripts share one.
    EXPECT_EQ(built.blobs.size(), 4U);
    // Compares pointers: both names lead to the same entry.
    EXPECT_EQ(table.find("/assets/a-1.js"), table.find("/assets/a-2.js"));
    EXPECT_EQ(table.read("/assets/a-2.js"), "export const a = 1;\n");
    EXPECT_EQ(table.read("/big.txt"), big);
    EXPECT_LT(table.find("/big.txt")->compressedSize, 100U);
    EXPECT_EQ(table.read("/empty.txt"), "");
    // Near misses: lookup adds no slash, folds no case and trims nothing.
    for (const char* absent :
         {"/index.htm", "index.html", "/INDEX.HTML", "/index.html/", "", "/assets/a-3.js"}) {
        EXPECT_EQ(table.find(absent), nullptr) << absent;
    }
}

TEST(AssetTable, RejectsCorruptCompressedData) {
    auto built = buildAssetTable({{"/x.js", std::string(5000, 'y')}});
    // XOR with a nonzero value is sure to change the byte. The view is taken afterwards, so the
    // table sees the damage.
    built.data[built.data.size() / 2] ^= 0x5a;
    EXPECT_EQ(AssetTable(built.view()).read("/x.js"), std::nullopt);
}

}  // namespace
}  // namespace velkor
