// Which files there are: listing, asking about, making and removing them.
#include <dirent.h>
#include <fcntl.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>

#include "base/text.h"
#include "driver/object.h"
#include "efuns/efunctions.h"
#include "efuns/file_access.h"
#include "values/array.h"
#include "values/outbuffer.h"

namespace varlo {
namespace {

// The value of the flags argument with which get_dir() and stat() describe each entry in full.
constexpr int WITH_DETAILS = -1;
// Owner and group get full access and others none, less whatever the process's umask takes away.
constexpr mode_t NEW_DIRECTORY_MODE = 0770;

// "?" is any character, "*" any run of them, and "\" quotes the next. Only the last star is ever
// tried again, which finds the same matches as trying them all.
bool match_string(const char* pattern, const char* name) {
    // after_star is the pattern just past the last star, and star_ends is where in the name the
    // run taken by that star ends.
    const char* after_star = nullptr;
    const char* star_ends = nullptr;
    while (*name) {
        // Used as an offset too: for a quoted character the one to compare is at pattern[1], and
        // two are passed over.
        const bool quoted = *pattern == '\\';
        if (*pattern == '*') {
            // The star starts with an empty run.
            after_star = ++pattern;
            star_ends = name;
        } else if (*pattern == '?' || pattern[quoted] == *name) {
            pattern += 1 + quoted;
            ++name;
        } else if (after_star) {
            // On a mismatch the star takes one more character and the rest starts over. For "*ab"
            // and "aab", "ab" fails at the second "a", then fits from there.
            pattern = after_star;
            name = ++star_ends;
        } else {
            return false;
        }
    }
    // The name is used up, so only stars, which match nothing as well, may be left: "a*" fits "a".
    return pattern[std::strspn(pattern, "*")] == '\0';
}

// The array takes over the reference of first, so the caller must not free it.
svalue_t triple(svalue_t first, int64_t second, int64_t third) {
    array_t* array = int_allocate_empty_array(3);
    array->item[0] = first;
    array->item[1] = number_cell(static_cast<int>(second));
    array->item[2] = number_cell(static_cast<int>(third));
    return array_cell(array);
}

// The name, or with WITH_DETAILS its size and time too. A dangling link has those of a missing
// file.
svalue_t encode_stat(int directory_fd, const char* path, int flags) {
    const svalue_t name =
        malloced_string_cell(int_string_copy(last_component(path), "encode_stat"));
    if (flags != WITH_DETAILS) return name;
    struct stat status;
    // The name is resolved against directory_fd, so list_directory() needs no joined path.
    if (fstatat(directory_fd, path, &status, 0) != 0) return triple(name, SIZE_OF_MISSING_FILE, 0);
    return triple(name, size_of_file(status), status.st_mtime);
}

const char* name_of_entry(const svalue_t& entry) {
    // Relies on the two shapes that encode_stat() makes: a name, or an array that starts with one.
    return entry.type == T_STRING ? entry.u.string : entry.u.arr->item[0].u.string;
}

// Without a pattern, everything but "." and "..".
svalue_t list_directory(const char* path, const char* pattern, int flags) {
    DIR* directory = opendir(path);
    if (!directory) return const0;
    growing_array_t<svalue_t> entries{TAG_TEMPORARY, "get_dir"};
    // Reading stops once the listing is as long as an array may be. Only entries that were kept
    // count toward that.
    while (const dirent* entry = entries.size() < max_array_size ? readdir(directory) : nullptr) {
        const std::string_view name = entry->d_name;
        if (pattern ? match_string(pattern, entry->d_name) : name != "." && name != "..") {
            entries.push_back(encode_stat(dirfd(directory), entry->d_name, flags));
        }
    }
    // Not earlier, because encode_stat() uses the directory's descriptor for each entry.
    closedir(directory);

    // readdir() promises no order, so the names are sorted by their bytes.
    std::ranges::sort(entries, [](const svalue_t& a, const svalue_t& b) {
        return std::strcmp(name_of_entry(a), name_of_entry(b)) < 0;
    });
    array_t* listing = allocate_empty_array(entries.size());
    std::ranges::copy(entries, listing->item);
    // The cells were copied without new references, so they belong to the listing from here on and
    // must not be freed through entries.
    entries.release();
    return array_cell(listing);
}

// "d/" and "d/." list a directory, a name that exists describes itself, and any other is a pattern.
svalue_t get_dir(const char* given, int flags) {
    const char* approved = check_valid_path(given, current_object, "stat", Access::read);
    // A copy of our own, because the path may be cut at its last slash below.
    char path[PATH_MAX];
    if (!approved || std::strlen(approved) >= sizeof path) return const0;
    const std::string_view whole{path, strput(path, std::end(path), approved)};
    if (whole == "." || whole.ends_with('/') || whole.ends_with("/."))
        return list_directory(path, nullptr, flags);

    // Only whether this succeeds matters. encode_stat() asks again for what it needs.
    if (struct stat status; stat(path, &status) == 0) {
        array_t* description = int_allocate_empty_array(1);
        description->item[0] = encode_stat(AT_FDCWD, path, flags);
        return array_cell(description);
    }
    char* slash = std::strrchr(path, '/');
    if (!slash) return list_directory(".", path, flags);
    *slash = '\0';
    return list_directory(path, slash + 1, flags);
}

// The efun's result is 1 if the change was made, and 0 if the master refused the path or the
// system call failed.
void change_directory_entry(const char* efun, int (*change)(const char* path)) {
    const auto args = efun_arguments();
    const char* path = check_valid_path(args[0].u.string, current_object, efun, Access::write);
    efun_return(args, number_cell(path && change(path) == 0));
}

char type_letter(mode_t mode) {
    switch (mode & S_IFMT) {
        case S_IFDIR: return 'd';
        case S_IFCHR: return 'c';
        case S_IFBLK: return 'b';
        case S_IFREG: return 'f';
        case S_IFIFO: return 'p';
        case S_IFLNK: return 'l';
        case S_IFSOCK: return 's';
        default: return '?';
    }
}

}  // namespace

void f_get_dir() {
    const auto args = efun_arguments();
    efun_return(args, get_dir(args[0].u.string, args[1].u.number));
}

void f_stat() {
    const auto args = efun_arguments();
    const char* path = approved_path(args[0].u.string, "stat", Access::read);
    if (!path) return efun_return(args, const0);
    struct stat status;
    if (stat(path, &status) != 0 || !(status.st_mode & S_IFREG)) {
        // A directory, or a path that can't be examined, is answered as get_dir() would. That
        // starts from the path as given, so the master is asked a second time.
        return efun_return(args, get_dir(args[0].u.string, args[1].u.number));
    }
    object_t* ob = find_object2(path);
    // 0 when no object of that name is loaded, or when it is hidden from the caller.
    const int64_t load_time = ob && object_visible(ob) ? ob->load_time : 0;
    efun_return(args, triple(number_cell(size_of_file(status)), status.st_mtime, load_time));
}

void f_file_size() {
    const auto args = efun_arguments();
    efun_return(args, number_cell(file_size(args[0].u.string)));
}

void f_mkdir() {
    // mkdir() needs a mode as well, so it is wrapped to fit the pointer type that rmdir() and
    // unlink() fit as they are.
    change_directory_entry("mkdir",
                           [](const char* path) { return mkdir(path, NEW_DIRECTORY_MODE); });
}

void f_rmdir() {
    change_directory_entry("rmdir", rmdir);
}

void f_rm() {
    // The master is told "remove_file", not the efun's name.
    change_directory_entry("remove_file", unlink);
}

void f_dump_file_descriptors() {
    outbuffer_t out;
    outbuf_add(&out, "Fd  Device Number  Inode   Mode    Uid    Gid      Size\n");
    outbuf_add(&out, "--  -------------  -----  ------  -----  -----  ----------\n");
    for (int fd = 0; fd < FD_SETSIZE; ++fd) {
        struct stat status;
        // Numbers that aren't open fail here and get no line.
        if (fstat(fd, &status) != 0) continue;
        // A device shows its own number, and anything else that of the device it is stored on.
        const bool is_device = S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode);
        outbuf_addv(&out, "%2d%13jx%9ju  %c%5o%7u%7u%12jd\n", fd,
                    uintmax_t{is_device ? status.st_rdev : status.st_dev}, uintmax_t{status.st_ino},
                    type_letter(status.st_mode), status.st_mode & ~S_IFMT, status.st_uid,
                    status.st_gid, intmax_t{status.st_size});
    }
    outbuf_push(&out);
}

}  // namespace varlo
