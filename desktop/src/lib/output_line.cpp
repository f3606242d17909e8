/*
 * Writes a line to a descriptor under one process-wide lock, looping until the last byte is
 * accepted.
 */
#include "output_line.hpp"

#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <string>

namespace velkor {

bool writeLine(int fd, std::string_view text) {
    static std::mutex lock;
    std::string line;
    line.reserve(text.size() + 1);
    line.append(text).push_back('\n');
    const std::scoped_lock guard(lock);
    std::size_t written = 0;
    while (written < line.size()) {
        const ssize_t n = ::write(fd, line.data() + written, line.size() - written);
        // A signal may interrupt the call before anything is written; retrying continues at the
        // same offset.
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace velkor
