#pragma once

#include <filesystem>

namespace velkor {

// Makes the data folder private to the server's user whatever the umask: a new folder is 0700,
// and the database file (whose mode SQLite gives its -wal and -shm files) is 0600.
void prepare_data_folder(const std::filesystem::path& folder);

}  // namespace velkor
