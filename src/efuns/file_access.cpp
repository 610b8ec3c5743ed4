/*
 * Helps the file efuns with paths, sizes and writing. A path approved by the master is used at
 * once in file_size(), but approved_path() pushes it so that it survives further calls.
 */
#include "efuns/file_access.h"

#include <unistd.h>

#include <cerrno>

#include "interpreter/apply.h"

namespace varlo {

const char* approved_path(const char* path, const char* efun, Access access) {
    const char* approved = check_valid_path(path, current_object, efun, access);
    if (approved) push_svalue(apply_ret_value);
    return approved;
}

const char* push_joined_path(std::string_view directory, std::string_view name) {
    char* path = int_new_string(directory.size() + 1 + name.size(), "push_joined_path");
    // copy() returns the number of characters copied, which is where the slash goes.
    path[directory.copy(path, directory.size())] = '/';
    name.copy(path + directory.size() + 1, name.size());
    push_malloced_string(path);
    return path;
}

std::string_view last_component(std::string_view path) {
    // Without a slash, npos + 1 wraps to 0 and the whole path is returned.
    return path.substr(path.rfind('/') + 1);
}

int size_of_file(const struct stat& status) {
    return S_ISDIR(status.st_mode) ? SIZE_OF_DIRECTORY : saturate_to_int(status.st_size);
}

int file_size(const char* path) {
    path = check_valid_path(path, current_object, "file_size", Access::read);
    struct stat status;
    return path && stat(path, &status) == 0 ? size_of_file(status) : SIZE_OF_MISSING_FILE;
}

bool write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t count = write(fd, bytes.data(), bytes.size());
        // A signal came before anything was written, so the same bytes are tried again.
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) return false;
        // write() may take only a part, and the loop goes on with the rest.
        bytes.remove_prefix(count);
    }
    return true;
}

}  // namespace varlo
