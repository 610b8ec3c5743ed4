// The tagged allocator, through which every block of the driver comes. A block carries a tag, a
// description and a guard at both ends, and is entered in the table that the heap audit walks.
// Allocation never fails and never raises: when memory is gone, the process ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>

namespace varlo {

struct outbuffer_t;

// A tag is an allocation class times 256, plus a kind.
enum Tag : int {
    TAG_TEMPORARY = 0x100,  // gone when the operation that made it ends
    TAG_PERMANENT = 0x200,
    TAG_COMPILER = 0x300,  // gone when the compile ends
    TAG_DATA = 0x400,
    TAG_MISC = 0x500,
    TAG_MARKED = 0x1000,  // set by the heap audit on a block that has an owner

    TAG_PROGRAM = TAG_PERMANENT + 11,
    TAG_CALL_OUT = TAG_PERMANENT + 12,
    TAG_INTERACTIVE = TAG_PERMANENT + 13,
    TAG_ED = TAG_PERMANENT + 14,
    TAG_INCLUDE_LIST = TAG_PERMANENT + 16,
    TAG_PERMANENT_IDENTIFIER = TAG_PERMANENT + 17,
    TAG_IDENTIFIER_TABLE = TAG_PERMANENT + 18,
    TAG_RESERVED = TAG_PERMANENT + 19,
    TAG_MUDLIB_STATS = TAG_PERMANENT + 20,
    TAG_OBJECT = TAG_PERMANENT + 21,
    TAG_OBJECT_TABLE = TAG_PERMANENT + 22,
    TAG_CONFIG = TAG_PERMANENT + 23,
    TAG_SIMUL_EFUNS = TAG_PERMANENT + 24,
    TAG_SENTENCE = TAG_PERMANENT + 25,
    TAG_STRING_TABLE = TAG_PERMANENT + 26,
    TAG_SWAP = TAG_PERMANENT + 27,
    TAG_UID = TAG_PERMANENT + 28,
    TAG_OBJECT_NAME = TAG_PERMANENT + 29,
    TAG_PREDEFINES = TAG_PERMANENT + 30,
    TAG_LINE_NUMBERS = TAG_PERMANENT + 31,
    TAG_COMPILER_LOCALS = TAG_PERMANENT + 32,
    TAG_COMPILED_PROGRAM = TAG_PERMANENT + 33,
    TAG_USERS = TAG_PERMANENT + 34,
    TAG_DEBUGMALLOC_OVERHEAD = TAG_PERMANENT + 35,
    TAG_HEART_BEAT = TAG_PERMANENT + 36,
    TAG_PARSER = TAG_PERMANENT + 37,
    TAG_INPUT_TO = TAG_PERMANENT + 38,
    TAG_SOCKETS = TAG_PERMANENT + 39,
    // Tables that only make a search faster, and could be rebuilt from what they point at.
    TAG_INDEX = TAG_PERMANENT + 15,

    TAG_STRING = TAG_DATA + 40,
    TAG_MALLOC_STRING = TAG_DATA + 41,
    TAG_SHARED_STRING = TAG_DATA + 42,
    TAG_FUNCTION_POINTER = TAG_DATA + 43,
    TAG_ARRAY = TAG_DATA + 44,
    TAG_MAPPING = TAG_DATA + 45,
    TAG_MAPPING_NODES = TAG_DATA + 46,
    TAG_MAPPING_TABLE = TAG_DATA + 47,
    TAG_BUFFER = TAG_DATA + 48,
    TAG_CLASS = TAG_DATA + 49,
};

// size must be at least 1. The description must be a text that lives for ever.
[[nodiscard]] void* debugmalloc(size_t size, int tag, const char* description);
[[nodiscard]] void* debugcalloc(size_t count, size_t size, int tag, const char* description);
// Leaves room to spare when the block has to move, so growing it in small steps is cheap.
[[nodiscard]] void* debugrealloc(void* block, size_t size, int tag, const char* description);
void debugfree(const void* block);
void set_tag(void* block, int tag);

// A record with its default member values, followed by extra_bytes that are not initialised.
template <class Record>
[[nodiscard]] Record* allocate_record(int tag, const char* description, size_t extra_bytes = 0) {
    static_assert(alignof(Record) <= 8 && std::is_trivially_destructible_v<Record>);
    return new (debugmalloc(sizeof(Record) + extra_bytes, tag, description)) Record{};
}

// Room for count items, at least one, that are not initialised.
template <class Item>
[[nodiscard]] Item* allocate_items(size_t count, int tag, const char* description) {
    static_assert(alignof(Item) <= 8 && std::is_trivially_copyable_v<Item>);
    return static_cast<Item*>(debugmalloc(count * sizeof(Item), tag, description));
}

// Blocks with exactly this tag are logged as they come and go.
void set_malloc_mask(int mask);
void dump_malloc_data(outbuffer_t* out);

}  // namespace varlo
