#include "detached_process.hpp"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

namespace velkor {

bool startDetachedClean(const QString& program, const QStringList& arguments) {
    // Everything exec needs is prepared before fork: only async-signal-safe calls follow.
    const QByteArray path = program.toLocal8Bit();
    std::vector<QByteArray> storage;
    storage.reserve(static_cast<std::size_t>(arguments.size()) + 1);
    storage.push_back(path);
    for (const QString& a : arguments) {
        storage.push_back(a.toLocal8Bit());
    }
    std::vector<char*> argv;
    for (QByteArray& s : storage) {
        argv.push_back(s.data());
    }
    argv.push_back(nullptr);

    int status[2];
    if (::pipe2(status, O_CLOEXEC) != 0) {
        return false;
    }
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(status[0]);
        ::close(status[1]);
        return false;
    }
    if (child == 0) {
        // Intermediate child: new session, then the grandchild runs the program so that it is
        // not our child (nothing has to reap it).
        ::setsid();
        const pid_t grandchild = ::fork();
        if (grandchild != 0) {
            ::_exit(grandchild < 0 ? 1 : 0);
        }
        for (int fd = 3; fd < 65536; ++fd) {
            if (fd != status[1]) {
                ::close(fd);
            }
        }
        ::execv(argv[0], argv.data());
        const char failed = 1;
        [[maybe_unused]] const ssize_t written = ::write(status[1], &failed, 1);
        ::_exit(127);
    }
    ::close(status[1]);
    int childStatus = 0;
    ::waitpid(child, &childStatus, 0);
    // The pipe closes on a successful exec (close-on-exec) and carries a byte on failure.
    char failed = 0;
    const ssize_t n = ::read(status[0], &failed, 1);
    ::close(status[0]);
    return WIFEXITED(childStatus) && WEXITSTATUS(childStatus) == 0 && n == 0;
}

}  // namespace velkor
