#include "base/regular_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace varlo {
namespace {

bool refuse(int fd, int reason) {
    close(fd);
    errno = reason;
    return false;
}

// Closes what is not a regular file. A write open of a pipe that has a reader gets here too.
bool keep_if_regular(int fd) {
    struct stat status {};
    if (fstat(fd, &status) != 0) return refuse(fd, errno);
    if (S_ISDIR(status.st_mode)) return refuse(fd, EISDIR);
    if (!S_ISREG(status.st_mode)) return refuse(fd, ENXIO);
    // Waiting does not concern a regular file, but the descriptor is left as an open without the
    // flag would have left it.
    const int flags = fcntl(fd, F_GETFL);
    if (flags == -1 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) return refuse(fd, errno);
    return true;
}

int open_flags_of(const char* mode) {
    const bool both_ways = std::strchr(mode, '+') != nullptr;
    switch (mode[0]) {
        case 'r': return both_ways ? O_RDWR : O_RDONLY;
        case 'w': return (both_ways ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC;
        case 'a': return (both_ways ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND;
        default: return -1;
    }
}

}  // namespace

int open_regular_file(const char* path, int flags, mode_t mode) {
    const int fd = open(path, flags | O_NONBLOCK | O_CLOEXEC, mode);
    return fd >= 0 && keep_if_regular(fd) ? fd : -1;
}

std::FILE* fopen_regular_file(const char* path, const char* mode) {
    const int flags = open_flags_of(mode);
    if (flags == -1) {
        errno = EINVAL;
        return nullptr;
    }
    const int fd = open_regular_file(path, flags);
    if (fd < 0) return nullptr;
    std::FILE* file = fdopen(fd, mode);
    if (!file) refuse(fd, errno);
    return file;
}

}  // namespace varlo
