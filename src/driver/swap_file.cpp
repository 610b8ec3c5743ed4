/*
 * Stores blocks of bytes in one file and names each by its offset. write_swap_record() opens the
 * file on first use and takes space from the free list, or else from the end. free_swap_record()
 * gives the space back and joins it with its free neighbours. The free list is sorted by offset,
 * and together with last_data it decides where the next record goes. The file does not remember
 * which records are in use, so callers keep the offsets and supply the size when they free one.
 */
#include "driver/swap_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <climits>
#include <cstdio>
#include <cstring>

#include "base/errors.h"
#include "base/settings.h"
#include "driver/swap.h"
#include "network/comm.h"
#include "values/growing_array.h"
#include "values/outbuffer.h"

namespace varlo {
namespace {

// A record begins with the number of bytes that follow.
using length_word_t = int32_t;
constexpr int LENGTH_WORD_SIZE = sizeof(length_word_t);
constexpr int MAX_HOST_IN_NAME = 50;

struct sw_block_t {
    int start;
    int length;

    int end() const { return start + length; }
};

int swap_file = -1;
char swap_file_name[PATH_MAX];

// The free space below last_data, by offset. No block touches another, or last_data.
growing_array_t<sw_block_t> swap_free{TAG_SWAP, "free_swap"};
// The end of the space in use. The file is not cut when this falls, so it can be longer.
int last_data = 0;

bool form_file_name() {
    char host[HOST_NAME_MAX + 1] = "";
    gethostname(host, HOST_NAME_MAX);
    const char* path = text_setting(Setting::swap_file);
    // Leading slashes are dropped, which makes the path relative to the current directory.
    // "/swap/data" on host "box" with port 4000 gives "swap/data.box.4000". The length is that of
    // the uncut name, so a name that does not fit is refused.
    const int length =
        std::snprintf(swap_file_name, sizeof swap_file_name, "%s.%.*s.%d",
                      path + std::strspn(path, "/"), MAX_HOST_IN_NAME, host, external_port[0].port);
    return length < PATH_MAX;
}

bool assert_swap_file() {
    if (swap_file >= 0) return true;
    if (!form_file_name()) return false;
    // A driver that is still running may have a file of this name open, and must keep its contents.
    unlink(swap_file_name);
    // O_EXCL makes the open fail if the name has come back since the unlink, and does not share
    // that file. O_CLOEXEC keeps the descriptor from programs the driver starts.
    swap_file = open(swap_file_name, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    return swap_file >= 0;
}

void erase_free_block(sw_block_t* block) {
    std::copy(block + 1, swap_free.end(), block);
    swap_free.pop_back();
}

// First fit. Offsets are ints, so the file ends at 2 GB.
int alloc_swap(int length) {
    for (sw_block_t& block : swap_free) {
        if (block.length < length) continue;
        const int start = block.start;
        // The front of the block is handed out, so the list stays sorted. A request for 20 from
        // {100, 50} returns 100 and leaves {120, 30}.
        block = {start + length, block.length - length};
        if (block.length == 0) erase_free_block(&block);
        return start;
    }
    // Written as a subtraction because the sum could overflow an int.
    if (length > INT_MAX - last_data) return NO_SWAP_RECORD;
    last_data += length;
    return last_data - length;
}

bool write_fully(std::span<iovec> parts, off_t offset) {
    while (!parts.empty()) {
        ssize_t done = pwritev(swap_file, parts.data(), static_cast<int>(parts.size()), offset);
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) return false;
        offset += done;
        // A write may stop part way. With parts of 4, 100 and 500 bytes and 54 written, the first
        // part is dropped and the second resumes 50 bytes in. Empty parts are dropped here too, or
        // they would lead to a write of nothing, which counts as failure.
        for (; !parts.empty() && static_cast<size_t>(done) >= parts[0].iov_len;
             parts = parts.subspan(1)) {
            done -= static_cast<ssize_t>(parts[0].iov_len);
        }
        if (done > 0)
            parts[0] = {static_cast<char*>(parts[0].iov_base) + done, parts[0].iov_len - done};
    }
    return true;
}

void read_fully(void* to, ssize_t size, off_t offset) {
    ssize_t done;
    do {
        done = pread(swap_file, to, size, offset);
    } while (done < 0 && errno == EINTR);
    // A short read is fatal as well, since the caller has no other copy to fall back on.
    if (done != size) fatal("Couldn't read the swap file.\n");
}

iovec io_part(std::span<const std::byte> bytes) {
    // An iovec has no const form, but pwritev() only reads from it.
    return {const_cast<std::byte*>(bytes.data()), bytes.size()};
}

}  // namespace

// The two parts become one record, so a changed header can go out with the rest of its block
// without copying that block.
int write_swap_record(std::span<const std::byte> head, std::span<const std::byte> rest) {
    if (!assert_swap_file()) return NO_SWAP_RECORD;
    auto size = static_cast<length_word_t>(head.size() + rest.size());
    const int offset = alloc_swap(LENGTH_WORD_SIZE + size);
    if (offset == NO_SWAP_RECORD) return NO_SWAP_RECORD;

    iovec parts[] = {{&size, sizeof size}, io_part(head), io_part(rest)};
    if (write_fully(parts, offset)) return offset;
    debug_perror("swap_out:swap file");
    // The size excludes the length word, which free_swap_record() adds itself.
    free_swap_record(offset, size);
    return NO_SWAP_RECORD;
}

void* read_swap_record(int offset, int tag) {
    length_word_t size;
    read_fully(&size, sizeof size, offset);
    // Checked before the size is used for an allocation. The caller owns the block that is
    // returned.
    if (size <= 0 || size > last_data - offset) fatal("Illegal size read from swap file.\n");
    void* block = debugmalloc(size, tag, "swap_in");
    read_fully(block, size, offset + LENGTH_WORD_SIZE);
    return block;
}

void free_swap_record(int offset, int size) {
    const auto position =
        std::ranges::lower_bound(swap_free, offset, {}, &sw_block_t::start) - swap_free.begin();
    // Adding may move the array, which is why the position is kept as an index. The new block is
    // added at the end and then rotated into its sorted place.
    swap_free.push_back({offset, LENGTH_WORD_SIZE + size});
    sw_block_t* block = swap_free.begin() + position;
    std::rotate(block, &swap_free.back(), swap_free.end());

    // With {0, 10} and {30, 10} free, freeing a record of size 16 at offset 10 adds {10, 20}. It
    // joins the block after it to make {10, 30}, and then the one before it to make {0, 40}.
    if (block != &swap_free.back() && block->end() == block[1].start) {
        block->length += block[1].length;
        erase_free_block(block + 1);
    }
    if (block != swap_free.begin() && block[-1].end() == block->start) {
        block[-1].length += block->length;
        // Moves on to the merged block, which the check below needs.
        erase_free_block(block--);
    }
    // Free space at the end is not listed but lowers last_data. In a sorted list such a block must
    // be the last.
    if (block->end() == last_data) {
        if (block != &swap_free.back()) fatal("extraneous free swap blocks!\n");
        last_data = swap_free.pop_back().start;
    }
}

void print_swap_file_stats(outbuffer_t* out) {
    struct stat status;
    if (swap_file < 0 || fstat(swap_file, &status) != 0) return outbuf_add(out, "No swap file\n");
    // What lies beyond last_data counts as one more chunk. A file of 1000 bytes with last_data at
    // 800 and free blocks of 50 and 30 gives 280 bytes in 3 chunks.
    int64_t bytes = status.st_size - last_data;
    const int chunks = swap_free.size() + (bytes > 0);
    for (const sw_block_t& block : swap_free) bytes += block.length;
    outbuf_addv(out, "Freed bytes:         %10" PRId64 " (%d chunks)\n", bytes, chunks);
}

void unlink_swap_file() {
    // Nothing was ever swapped, or the file is already gone.
    if (swap_file < 0) return;
    unlink(swap_file_name);
    close(swap_file);
    swap_file = -1;
}

}  // namespace varlo
