#pragma once

#include "asset_table.hpp"

namespace velkor {

// The client's files, generated at build time by tools/embed_assets; each executable links one.
extern const AssetTableData kEmbeddedAssets;

}  // namespace velkor
