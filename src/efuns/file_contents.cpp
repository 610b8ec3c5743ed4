// Reading and writing what is in a file.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "base/regular_files.h"
#include "base/settings.h"
#include "efuns/efunctions.h"
#include "efuns/file_access.h"
#include "values/buffer.h"

namespace varlo {
namespace {

constexpr mode_t NEW_FILE_MODE = 0666;

// A failing fstat() on an open descriptor stops the driver through fatal(), so callers use the
// status unchecked.
struct stat status_of(int fd) {
    struct stat status;
    if (fstat(fd, &status) != 0) fatal("Could not stat an open file.\n");
    return status;
}

// The result is negative both when the path is refused and when the open fails, so callers need
// only one test.
int open_approved(const char* file, const char* efun) {
    const char* path = check_valid_path(file, current_object, efun, Access::read);
    return path ? open_regular_file(path, O_RDONLY) : -1;
}

// Takes lines from a file through a window, which is all the memory that read_file() may use. The
// lines that are wanted gather at the window's start.
class line_reader_t {
public:
    // chunk_ views the bytes in the window that are read but not yet used, and the taken_ bytes at
    // the start are the result so far. A new chunk is read only when the old one is used up, so
    // everything behind taken_ is then free.
    line_reader_t(int fd, int64_t file_size, std::span<char> window)
        : fd_(fd), unread_(file_size), window_(window) {}

    // Both fail when the file is too short or cannot be read, and take_lines() when they do not
    // fit.
    bool skip_lines(int count) {
        while (count > 0) {
            if (chunk_.empty() && !read_chunk()) return false;
            // Without a newline find() gives npos, min() picks the last index, and the whole chunk
            // goes while count stays. In "ab\ncd" the newline is at 2, so three bytes go and count
            // drops by one. As taken_ is still 0 here, each chunk may fill the whole window, and a
            // long file can be skipped through a small one.
            const size_t newline = chunk_.find('\n');
            count -= newline != std::string_view::npos;
            chunk_.remove_prefix(std::min(newline, chunk_.size() - 1) + 1);
        }
        return true;
    }

    bool take_lines(int64_t count) {
        // Running out of file ends the loop with true: whoever asks for ten lines where three are
        // left gets the three.
        while (count > 0 && (!chunk_.empty() || unread_ > 0)) {
            if (chunk_.empty() && !read_chunk()) return false;
            const std::string_view line =
                chunk_.substr(0, std::min(chunk_.find('\n'), chunk_.size() - 1) + 1);
            if (line.find('\0') != std::string_view::npos)
                error("Attempted to read '\\0' into string!\n");
            chunk_.remove_prefix(line.size());
            count -= line.ends_with('\n');
            const bool has_return = line.ends_with("\r\n");
            // The target never lies beyond the source but may overlap it, hence memmove(). If
            // "ab\r\n" comes first, four bytes move, taken_ grows by three, and the '\r' at index
            // 2 becomes the '\n'.
            std::memmove(window_.data() + taken_, line.data(), line.size());
            taken_ += line.size() - has_return;
            if (has_return) window_[taken_ - 1] = '\n';
        }
        return true;
    }

    size_t taken() const { return taken_; }

private:
    bool read_chunk() {
        const std::span<char> room = window_.subspan(taken_);
        const int64_t wanted = std::min<int64_t>(unread_, std::ssize(room));
        // Nothing is wanted when the file is used up or when the kept lines fill the window, and
        // both count as failure. So does a read that brings fewer bytes than the file's size
        // promised.
        if (wanted == 0 || read(fd_, room.data(), wanted) != wanted) return false;
        unread_ -= wanted;
        chunk_ = {room.data(), static_cast<size_t>(wanted)};
        return true;
    }

    int fd_;
    int64_t unread_;
    std::span<char> window_;
    std::string_view chunk_;
    size_t taken_ = 0;
};

// The result is taken from the stack, where an error frees it.
svalue_t read_lines(int fd, int first, int count) {
    const struct stat status = status_of(fd);
    if (status.st_size == 0) return constant_string_cell("");
    // The window is never larger than the file, and a negative setting gives 0. Lines of a file
    // above the limit can still be read as long as they fit.
    const size_t budget =
        std::clamp<int64_t>(setting(Setting::max_read_file_size), 0, status.st_size);
    char* text = int_new_string(budget, "read_file");
    push_malloced_string(text);
    line_reader_t reader(fd, status.st_size, {text, budget});
    // Lines count from 1 and a smaller first means 1, so first = 3 skips two lines. A count of 0
    // takes the rest of the file.
    const bool complete =
        reader.skip_lines(std::max(first, 1) - 1) && reader.take_lines(count ? count : INT64_MAX);
    // The exact copy must be made before pop_stack() frees the window it is made from.
    const svalue_t result =
        complete ? malloced_string_cell(new_string_from({text, reader.taken()}, "read_file"))
                 : const0;
    pop_stack();
    return result;
}

svalue_t read_range(int fd, int first, int count) {
    const int64_t size = status_of(fd).st_size;
    // A negative start counts from the end: -10 in a file of 100 bytes is 90.
    const int64_t start = first < 0 ? first + size : first;
    // The transfer limit applies to this length, before it is cut to what lies behind start.
    const int64_t length = count ? count : size;
    if (length > setting(Setting::max_byte_transfer))
        error("Transfer exceeded maximum allowed number of bytes.\n");
    if (start < 0 || start >= size) return const0;

    // With 100 bytes, start 90 and length 20, only 10 are left to read.
    char* bytes = int_new_string(std::min(length, size - start), "read_bytes");
    const ssize_t received = pread(fd, bytes, counted_text(bytes).size(), start);
    if (received > 0) return malloced_string_cell(extend_string(bytes, received));
    free_malloced_string(bytes);
    return const0;
}

// The arguments are a file, and perhaps a start and a count.
svalue_t read_from_file(std::span<const svalue_t> args, const char* efun,
                        svalue_t (*read_part)(int fd, int first, int count)) {
    // A negative count answers 0 before the path is even checked.
    const int count = optional_number(args, 2);
    const int fd = count < 0 ? -1 : open_approved(args[0].u.string, efun);
    if (fd < 0) return const0;
    // The handler on the stack closes the file, at pop_stack() or when read_part() raises an
    // error.
    cleanup_t close_file{[&] { close(fd); }};
    push_error_handler(close_file);
    const svalue_t result = read_part(fd, optional_number(args, 1), count);
    pop_stack();
    return result;
}

bool write_and_close(int fd, std::string_view bytes) {
    // Kept in a variable so that close() runs after a failed write too. A failing close() also
    // makes the answer false, since some write errors show only then.
    const bool written = write_all(fd, bytes);
    return close(fd) == 0 && written;
}

bool write_bytes(const char* file, int64_t start, std::string_view bytes) {
    const char* path = check_valid_path(file, current_object, "write_bytes", Access::write);
    if (!path || std::ssize(bytes) > setting(Setting::max_byte_transfer)) return false;
    const int fd = open_regular_file(path, O_RDWR | O_CREAT, NEW_FILE_MODE);
    if (fd < 0) return false;
    const int64_t size = status_of(fd).st_size;
    if (start < 0) start += size;
    // The file was opened without O_TRUNC, so its other bytes stay. start may equal the size,
    // which appends, but not exceed it: with 100 bytes, 100 is accepted and 101 is not.
    if (!bytes.empty() && start >= 0 && start <= size && lseek(fd, start, SEEK_SET) == start)
        return write_and_close(fd, bytes);
    close(fd);
    return false;
}

// An int is its four bytes, in the order of this machine.
std::string_view bytes_of(const svalue_t& value) {
    if (value.type == T_STRING) return svalue_text(value);
    if (value.type == T_BUFFER) return value.u.buf->bytes();
    // This view points into value itself, so the value must outlive it. Callers pass an argument
    // that is still on the stack.
    return {reinterpret_cast<const char*>(&value.u.number), sizeof value.u.number};
}

}  // namespace

void f_read_file() {
    const auto args = efun_arguments();
    efun_return(args, read_from_file(args, "read_file", read_lines));
}

void f_read_bytes() {
    const auto args = efun_arguments();
    efun_return(args, read_from_file(args, "read_bytes", read_range));
}

void f_read_buffer() {
    const auto args = efun_arguments();
    if (args[0].type == T_BUFFER) {
        const char* text =
            read_buffer(args[0].u.buf, optional_number(args, 1), optional_number(args, 2));
        return efun_return(args, text ? malloced_string_cell(text) : const0);
    }
    // The string waits on the stack while the buffer is made from it. The path check is given the
    // name "read_bytes" here too.
    push_refed(read_from_file(args, "read_bytes", read_range));
    efun_return(args,
                sp->type == T_STRING ? buffer_cell(new_buffer_from(svalue_text(*sp))) : const0);
}

void f_write_file() {
    const auto args = efun_arguments();
    // Only the lowest bit counts: 1 and 3 overwrite, 2 appends.
    const bool overwrite = optional_number(args, 2) & 1;
    const char* path =
        check_valid_path(args[0].u.string, current_object, "write_file", Access::write);
    if (!path) return efun_return(args, const0);
    const int fd = open_regular_file(path, O_WRONLY | O_CREAT | (overwrite ? O_TRUNC : O_APPEND),
                                     NEW_FILE_MODE);
    // A refused path answers 0, but a failed open raises an error.
    if (fd < 0) {
        error("Wrong permissions for opening file /%s for %s.\n\"%s\"\n", path,
              overwrite ? "overwrite" : "append", std::strerror(errno));
    }
    efun_return(args, number_cell(write_and_close(fd, svalue_text(args[1]))));
}

void f_write_bytes() {
    const auto args = efun_arguments();
    // The number 0 is refused as data, also for f_write_buffer() when its first argument is a
    // string.
    if (is_zero(args[2])) bad_arg(3, EFUN_write_bytes);
    efun_return(args,
                number_cell(write_bytes(args[0].u.string, args[1].u.number, bytes_of(args[2]))));
}

void f_write_buffer() {
    const auto args = efun_arguments();
    if (args[0].type == T_STRING) return f_write_bytes();
    efun_return(args,
                number_cell(write_buffer(args[0].u.buf, args[1].u.number, bytes_of(args[2]))));
}

}  // namespace varlo
