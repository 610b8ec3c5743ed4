// Opening the files that the mudlib, its master or its LPC code name. A named pipe among them must
// not stop the game: a plain open of one waits for its other end, and a read of one waits for a
// writer. Devices, sockets and directories are no files for the driver either. So each of these
// opens without waiting, and whatever turns out not to be a regular file is closed at once and
// counts as a file that cannot be opened.
#pragma once

#include <sys/types.h>

#include <cstdio>

namespace varlo {

// open(2), for a regular file only: anything else fails with errno EISDIR for a directory and
// ENXIO for the rest, as a pipe with no reader fails. The descriptor is closed on exec, and is
// otherwise as open() would have made it.
[[nodiscard]] int open_regular_file(const char* path, int flags, mode_t mode = 0666);

// fopen(), for a regular file only, and failing as open_regular_file() does. The mode is "r", "w"
// or "a", perhaps followed by "+", "b" or "e".
[[nodiscard]] std::FILE* fopen_regular_file(const char* path, const char* mode);

}  // namespace varlo
