/*
 * Gives the data folder and the SQLite files in it their modes before the database is opened.
 */
#include "app/data_folder.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>

namespace velkor {

void prepare_data_folder(const std::filesystem::path& folder) {
    if (!std::filesystem::exists(folder)) {
        std::filesystem::create_directories(folder);
        // A folder given by the user that exists already keeps its mode: it may be shared.
        if (::chmod(folder.c_str(), 0700) != 0) {
            throw std::runtime_error("cannot make " + folder.string() + " private");
        }
    }
    // Files left by an earlier run are narrowed too, even in a folder that keeps its own mode.
    for (const char* name : {"velkor.db", "velkor.db-wal", "velkor.db-shm"}) {
        const auto file = folder / name;
        if (std::filesystem::exists(file) && ::chmod(file.c_str(), 0600) != 0) {
            throw std::runtime_error("cannot make " + file.string() + " private");
        }
    }
    const auto database = folder / "velkor.db";
    // Without O_TRUNC an existing database keeps its content. The umask can only take bits away
    // from 0600, never add them.
    const int fd = ::open(database.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        throw std::runtime_error("cannot create " + database.string());
    }
    ::close(fd);
}

}  // namespace velkor
