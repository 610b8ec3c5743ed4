// Arrays, and class instances, which have the same layout. A record owns a reference to each item.
#pragma once

#include "values/lpc.h"
#include "values/statgroup.h"

namespace varlo {

struct array_t {
    uint32_t ref = 1;
    uint32_t extra_ref = 0;
    int size = 0;
    statgroup_t stats;
    svalue_t item[];

    std::span<svalue_t> items() { return {item, static_cast<size_t>(size)}; }
    std::span<const svalue_t> items() const { return {item, static_cast<size_t>(size)}; }
};

constexpr size_t array_block_size(int size) {
    return sizeof(array_t) + size * sizeof(svalue_t);
}

// The empty array. It is handed out without a reference and never freed, so its count means
// nothing.
extern array_t the_null_array;

inline int64_t num_arrays = 0;
inline int64_t total_array_size = 0;

// These raise "Illegal array size." above the configured limit; the int_ forms make no test. The
// items of an "empty" array are not initialised: fill them all before anything can raise.
[[nodiscard]] array_t* allocate_array(int64_t size);
[[nodiscard]] array_t* allocate_empty_array(int64_t size);
[[nodiscard]] array_t* int_allocate_array(int size);
[[nodiscard]] array_t* int_allocate_empty_array(int size);
void check_array_size(int64_t size);

void dealloc_array(array_t* array);
inline void free_array(array_t* array) {
    if (--array->ref == 0 && array != &the_null_array) dealloc_array(array);
}
// For an array whose items have been moved elsewhere.
void free_empty_array(array_t* array);

// The caller has freed the items that go and fills those that come. The array may move.
[[nodiscard]] array_t* resize_array(array_t* array, int size);
[[nodiscard]] array_t* copy_array(const array_t* array);
// Trades a reference for an array that nobody else holds: the same one, or a copy. Never raises.
[[nodiscard]] array_t* unshare_array(array_t* array);
// Trades a reference for the items, which are moved if it was the last and copied otherwise.
void take_items(array_t* array, svalue_t* to);

// Replaces the destructed objects among the items by the undefined zero.
void check_for_destr(array_t* array);

// These consume one reference to each operand. One that raises does so before it has touched them.
[[nodiscard]] array_t* slice_array(array_t* array, int from, int to);
[[nodiscard]] array_t* add_array(array_t* left, array_t* right);
[[nodiscard]] array_t* subtract_array(array_t* minuend, array_t* subtrahend);
[[nodiscard]] array_t* intersect_array(array_t* a1, array_t* a2);
[[nodiscard]] array_t* union_array(array_t* a1, array_t* a2);

[[nodiscard]] array_t* explode_string(std::string_view text, std::string_view delimiter);
// A private string.
[[nodiscard]] char* implode_string(const array_t* array, std::string_view delimiter);

// An instance whose members are moved off the evaluator stack, the last from the top, or are all 0.
[[nodiscard]] array_t* allocate_class(int size, bool has_values);
[[nodiscard]] array_t* allocate_class_by_size(int size);
[[nodiscard]] array_t* allocate_empty_class_by_size(int size);
void dealloc_class(array_t* instance);
inline void free_class(array_t* instance) {
    if (--instance->ref == 0) dealloc_class(instance);
}

}  // namespace varlo
