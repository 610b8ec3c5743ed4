// What the file efuns have in common.
#pragma once

#include <sys/stat.h>

#include "driver/paths.h"
#include "values/lpc.h"

namespace varlo {

// check_valid_path() for the current object. The path is also pushed, so that it outlives further
// calls of the master and goes with the efun's arguments. It is never shortened afterwards.
const char* approved_path(const char* path, const char* efun, Access access);

// Pushes directory/name and returns it.
const char* push_joined_path(std::string_view directory, std::string_view name);
std::string_view last_component(std::string_view path);

inline constexpr int SIZE_OF_MISSING_FILE = -1;
inline constexpr int SIZE_OF_DIRECTORY = -2;
// The size as LPC code is told it.
int size_of_file(const struct stat& status);
// This asks the master.
int file_size(const char* path);

// False when not all of the bytes could be written.
bool write_all(int fd, std::string_view bytes);

}  // namespace varlo
