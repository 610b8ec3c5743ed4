// rename(), link() and cp(). Each keeps its approved paths on the stack, since the master that it
// asks about one of them may move files itself.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "base/regular_files.h"
#include "driver/master.h"
#include "efuns/efunctions.h"
#include "efuns/file_access.h"

namespace varlo {
namespace {

enum class Move { rename, link };
// These numbers go straight to the LPC caller, and here success is 0, while for CopyResult it is
// 1.
enum MoveResult { MOVE_DONE = 0, MOVE_REFUSED = 1 };
enum CopyResult { COPY_DONE = 1, COPY_NO_SOURCE = -1, COPY_NO_TARGET = -2, COPY_FAILED = -3 };

struct pair_status_t {
    struct stat from;
    bool target_is_directory;
};

// examine is lstat() for the names themselves, or stat() for what they lead to.
pair_status_t examine_pair(const char* from, const char* to,
                           int (*examine)(const char*, struct stat*)) {
    struct stat source;
    struct stat target;
    // A source whose name does not exist raises an error whichever function examine is.
    if (lstat(from, &source) != 0) error("/%s: lstat failed\n", from);
    examine(from, &source);
    // A missing target is the normal case and counts as no directory. Any other failure raises an
    // error, since nothing is then known about the target.
    if (examine(to, &target) != 0) {
        if (errno != ENOENT) error("/%s: unknown error\n", to);
        return {source, false};
    }
    // Device and inode together identify a file, so two hard links to it are caught as well. For a
    // copy this matters because opening the target with O_TRUNC would empty the source.
    if (source.st_dev == target.st_dev && source.st_ino == target.st_ino) {
        error("`/%s' and `/%s' are the same file", from, to);
    }
    return {source, S_ISDIR(target.st_mode)};
}

// Copies all that is left, and closes both. Returns what failed, or null.
const char* copy_and_close(int from, int to) {
    char block[65536];
    const char* failure = nullptr;
    while (!failure) {
        const ssize_t count = read(from, block, sizeof block);
        if (count == 0) break;
        if (count < 0) {
            failure = "read";
        } else if (!write_all(to, {block, static_cast<size_t>(count)})) {
            failure = "write";
        }
    }
    // close() may change errno, and copy_contents() reports it afterwards. If closing the target
    // fails, that error replaces an earlier one, since buffered data can fail to reach the disk as
    // late as this.
    const int reason = errno;
    close(from);
    if (close(to) != 0) return "write";
    errno = reason;
    return failure;
}

// The target is replaced only by a copy that is complete.
bool copy_across_devices(const char* from, const char* to, mode_t mode) {
    char beside[PATH_MAX];
    // The temporary name is the target's own with a suffix, so both lie in one directory and
    // rename() can swap the copy in. Directories, symbolic links and other special files are
    // refused, as is a name that does not fit.
    if (!S_ISREG(mode) || std::snprintf(beside, sizeof beside, "%s.XXXXXX", to) >= PATH_MAX)
        return false;
    const int source = open_regular_file(from, O_RDONLY);
    if (source < 0) return false;
    const int copy = mkstemp(beside);
    if (copy < 0) {
        close(source);
        return false;
    }
    // mkstemp() makes a file that only its owner can use, so the permissions are set before the
    // copy gets its final name. The mask keeps just the permission bits: 0100644 becomes 0644.
    if (!copy_and_close(source, copy) && chmod(beside, mode & 0777) == 0 &&
        std::rename(beside, to) == 0)
        return true;
    // Reached when the copy, chmod() or rename() fails, so that no temporary file stays behind.
    unlink(beside);
    return false;
}

// The link holds the whole host path. A relative one would lead elsewhere once it was renamed.
bool link_across_devices(const char* from, const char* to) {
    char mudlib[PATH_MAX];
    return getcwd(mudlib, sizeof mudlib) && symlink(push_joined_path(mudlib, from), to) == 0;
}

MoveResult do_move(const char* from, const char* to, Move how) {
    // With lstat() a symbolic link is moved as a link, and one that leads to a directory does not
    // count as a directory.
    const pair_status_t status = examine_pair(from, to, lstat);
    if (status.target_is_directory) error("/%s: cannot overwrite directory", to);
    if (how == Move::link) {
        // A hard link cannot cross file systems, which EXDEV reports. Only then is a symbolic link
        // made instead.
        if (link(from, to) == 0 || (errno == EXDEV && link_across_devices(from, to)))
            return MOVE_DONE;
        error("cannot link `/%s' to `/%s'\n", from, to);
    }
    if (std::rename(from, to) == 0) return MOVE_DONE;
    if (errno != EXDEV) error("cannot move `/%s' to `/%s'\n", from, to);
    // The source is removed only after the copy stands under its new name. A refusal here leaves
    // the source as it was.
    if (!copy_across_devices(from, to, status.from.st_mode)) return MOVE_REFUSED;
    if (unlink(from) != 0) error("cannot remove `/%s'", from);
    return MOVE_DONE;
}

// "a/b/" becomes "a/b", so that last_component() finds "b", while a lone "/" stays. The result
// lives on the stack.
const char* push_without_trailing_slashes(std::string_view path) {
    while (path.size() > 1 && path.ends_with('/')) path.remove_suffix(1);
    push_malloced_string(new_string_from(path, "do_rename"));
    return sp->u.string;
}

MoveResult do_rename(const char* given_from, const char* given_to, Move how) {
    const char* from = approved_path(given_from, "rename", Access::write);
    // The second path is not asked about once the first is refused.
    const char* to = from ? approved_path(given_to, "rename", Access::write) : nullptr;
    if (!to) return MOVE_REFUSED;
    from = push_without_trailing_slashes(from);
    if (file_size(to) == SIZE_OF_DIRECTORY) {
        // The root's own slash must not be doubled, or the path would be illegal.
        const std::string_view directory = std::string_view(given_to) == "/" ? "" : given_to;
        // Moving "a/b" to the directory "/d" means "/d/b". That is a new path, so it needs an
        // approval of its own, which may be refused.
        to = approved_path(push_joined_path(directory, last_component(from)), "rename",
                           Access::write);
    }
    return to ? do_move(from, to, how) : MOVE_REFUSED;
}

CopyResult copy_contents(const char* from, const char* to, bool is_directory) {
    if (is_directory) {
        // No call has failed here, so errno is set by hand for debug_perror() to report.
        errno = EISDIR;
        debug_perror("copy_file: read", from);
        return COPY_FAILED;
    }
    // The source is opened first, so that one which cannot be opened leaves the target's contents
    // alone. The target is then truncated in place, not replaced as in copy_across_devices().
    const int source = open_regular_file(from, O_RDONLY);
    if (source < 0) return COPY_NO_SOURCE;
    const int target = open_regular_file(to, O_WRONLY | O_CREAT | O_TRUNC);
    if (target < 0) {
        close(source);
        return COPY_NO_TARGET;
    }
    const char* failure = copy_and_close(source, target);
    if (!failure) return COPY_DONE;
    const bool in_reading = std::string_view(failure) == "read";
    // The text from copy_and_close() decides which of the two files the log names.
    debug_perror(in_reading ? "copy_file: read" : "copy_file: write", in_reading ? from : to);
    return COPY_FAILED;
}

// A copy into a directory starts again with the full name. That ends, since the paths lie on the
// evaluator stack.
CopyResult copy_file(const char* given_from, const char* given_to) {
    const char* from = approved_path(given_from, "move_file", Access::read);
    const char* to = approved_path(given_to, "move_file", Access::write);
    if (!from) return COPY_NO_SOURCE;
    if (!to) return COPY_NO_TARGET;
    const pair_status_t status = examine_pair(from, to, stat);
    // A missing source has already raised an error in examine_pair(), so this answers for one that
    // exists but may not be read.
    if (access(from, R_OK) != 0) return COPY_NO_SOURCE;
    if (file_size(to) != SIZE_OF_DIRECTORY)
        return copy_contents(from, to, S_ISDIR(status.from.st_mode));
    const std::string_view name = last_component(from);
    if (name.empty()) return copy_contents(from, to, true);
    // Copying "a/f" to the directory "d" starts again with "d/f", and if that is a directory too,
    // with "d/f/f". Each round has both paths approved anew.
    return copy_file(from, push_joined_path(std::string_view(to) == "." ? "" : to, name));
}

}  // namespace

void f_rename() {
    const auto args = efun_arguments();
    efun_return(args, number_cell(do_rename(args[0].u.string, args[1].u.string, Move::rename)));
}

void f_link() {
    const auto args = efun_arguments();
    push_some_svalues(args.data(), 2);
    // The master decides on the link as a whole first. After that do_rename() still has each path
    // approved, under the name "rename".
    if (!is_true(apply_master_ob(APPLY_VALID_LINK, 2)))
        return efun_return(args, number_cell(MOVE_REFUSED));
    efun_return(args, number_cell(do_rename(args[0].u.string, args[1].u.string, Move::link)));
}

void f_cp() {
    const auto args = efun_arguments();
    efun_return(args, number_cell(copy_file(args[0].u.string, args[1].u.string)));
}

}  // namespace varlo
