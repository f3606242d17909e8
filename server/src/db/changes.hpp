#pragma once

#include <atomic>
#include <cstdint>
#include <string_view>

namespace velkor::db {

// The counter of committed changes to `table`: every connection this process opens moves it
// once a statement or transaction that wrote the table has committed, whichever module made the
// change. What is kept in memory from the table stays valid while its counter stands still.
// Read the counter before reading the table, so that a change racing the read is caught on the
// next look. Counters are per table name, shared by every database of the process (several only
// in tests, where a change elsewhere costs a reread and nothing else). A handful of tables only.
const std::atomic<std::uint64_t>& changes_of(std::string_view table);

}  // namespace velkor::db
