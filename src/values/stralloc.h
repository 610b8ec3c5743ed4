// Counted strings. Everyone holds the address of the text; the length and the reference count stand
// just before it, and a NUL behind it.
//
// A private string belongs to those who counted themselves in, and may be changed by a sole holder.
// A shared string is also in the shared-string table, so equal ones have one address. It never
// moves and never changes.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/limits.h"

namespace varlo {

struct outbuffer_t;

struct malloc_block_t {
    uint32_t extra_ref;  // the heap audit's recount
    uint32_t size;
    uint32_t ref;
};

struct block_t {
    block_t* next;
    uint32_t hash;
    malloc_block_t counts;
};

inline malloc_block_t& string_header(const char* counted) {
    return reinterpret_cast<malloc_block_t*>(const_cast<char*>(counted))[-1];
}

inline block_t& shared_block(const char* shared) {
    return reinterpret_cast<block_t*>(const_cast<char*>(shared))[-1];
}

inline std::string_view counted_text(const char* counted) {
    return {counted, string_header(counted).size};
}

// The references to counted strings, and the bytes that as many copies would take.
inline int64_t allocd_strings = 0;
inline int64_t allocd_bytes = 0;
// The counted strings that exist.
inline int64_t num_distinct_strings = 0;
inline int64_t bytes_distinct_strings = 0;
inline int64_t overhead_bytes = 0;

// Adds a reference to a counted string of either kind.
inline const char* ref_string(const char* counted) {
    malloc_block_t& header = string_header(counted);
    ++header.ref;
    ++allocd_strings;
    allocd_bytes += header.size + 1;
    return counted;
}

// Drops a reference. True when it was the last, and the caller must deallocate the string.
[[nodiscard]] inline bool unref_string(const char* counted) {
    malloc_block_t& header = string_header(counted);
    --allocd_strings;
    allocd_bytes -= header.size + 1;
    return --header.ref == 0;
}

// Shared strings. A text ends at its first NUL and is cut to the maximum string length.

void init_strings();
// Adds no reference. Null when there is no such shared string.
const char* findstring(std::string_view text);
[[nodiscard]] const char* make_shared_string(std::string_view text);
void deallocate_string(const char* shared);

// Stops the driver, naming the misuse and the text, unless the text is a block in the table itself
// and not merely equal to one. It walks a chain, so only a build with internal checks makes it.
void check_in_table(const char* counted, const char* misuse);

inline void free_string(const char* shared) {
    if (INTERNAL_CHECKS)
        check_in_table(shared, "stralloc: free_string called on non-shared string: ");
    if (unref_string(shared)) deallocate_string(shared);
}

// Private strings.

// Room for size characters, which the caller writes. The NUL is in place.
[[nodiscard]] char* int_new_string(size_t size, const char* description);
// A copy of exactly these bytes.
[[nodiscard]] char* new_string_from(std::string_view text, const char* description);
// A copy cut to the maximum string length.
[[nodiscard]] char* int_string_copy(std::string_view text, const char* description);
// Trades one reference to a string that others hold too for a copy of one's own.
[[nodiscard]] char* int_string_unlink(const char* counted, const char* description);
// Resizes a string that has one holder, and puts the NUL in place. The text may move.
[[nodiscard]] char* extend_string(char* counted, size_t size);
void deallocate_malloced_string(const char* counted);

inline void free_malloced_string(const char* counted) {
    if (unref_string(counted)) deallocate_malloced_string(counted);
}

// "/" and the name, as LPC code sees file names. "<function>" stays as it is.
[[nodiscard]] char* add_slash(std::string_view name);

// A plain copy with no count, to be released with debugfree().
[[nodiscard]] char* int_alloc_cstring(std::string_view text, const char* description);

// Appends the report (verbose 1), its one-line form (0) or nothing (-1). Returns the bytes in use.
int64_t add_string_status(outbuffer_t* out, int verbose);

}  // namespace varlo
