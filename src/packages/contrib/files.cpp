// Counting a file's lines, and writing to the debug log.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "base/regular_files.h"
#include "driver/paths.h"
#include "efuns/efunctions.h"

namespace varlo {
namespace {

constexpr int NO_SUCH_FILE = -1;
constexpr int IS_A_DIRECTORY = -2;

// Counts newline bytes, so "a\nb" has length 1 and a last line without a newline is not counted.
int file_length(const char* path) {
    struct stat status;
    // A null path, which is what a refusal leaves, ends here as NO_SUCH_FILE.
    if (!path || stat(path, &status) != 0) return NO_SUCH_FILE;
    if (S_ISDIR(status.st_mode)) return IS_A_DIRECTORY;
    const int file = open_regular_file(path, O_RDONLY);
    if (file < 0) return NO_SUCH_FILE;

    char block[16384];
    int64_t lines = 0;
    ssize_t size;
    while ((size = read(file, block, sizeof block)) > 0)
        lines += std::count(block, block + size, '\n');
    close(file);
    // A failed read discards what was counted so far, so a partial count is not mistaken for the
    // length.
    return size < 0 ? NO_SUCH_FILE : saturate_to_int(lines);
}

}  // namespace

void f_file_length() {
    // The permission asked for is that of "file_size", not a name of its own.
    const char* path = check_valid_path(sp->u.string, current_object, "file_size", Access::read);
    efun_return({sp, 1}, number_cell(file_length(path)));
}

void f_debug_message() {
    debug_message("%s\n", sp->u.string);
    pop_stack();
}

}  // namespace varlo
