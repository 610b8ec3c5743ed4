/*
 * Allocates, copies, resizes and joins arrays that are counted by reference, and also class
 * instances, which share the record but not the bookkeeping. Functions that return a changed array
 * use up the caller's reference to the old one, so the result must replace the argument. With a
 * sole reference they can work in place, otherwise they copy. The size of an array is charged to
 * the running object, and is refunded before it changes.
 */
#include "values/array.h"

#include <algorithm>

#include "base/errors.h"
#include "values/md.h"
#include "values/release.h"
#include "values/stack.h"

namespace varlo {

// Handed out wherever an array of size 0 is wanted. It is no heap block, so it must not reach
// debugfree() or debugrealloc().
array_t the_null_array;

namespace {

// Counts the array against the object that is running.
void charge(array_t* array) {
    // Kept in the array, so that the refund goes to the same owners, whoever is running by then.
    array->stats = current_stats();
    add_array_size(array->stats, array->size);
    total_array_size += static_cast<int64_t>(array_block_size(array->size));
}

void refund(const array_t* array) {
    add_array_size(array->stats, -array->size);
    total_array_size -= static_cast<int64_t>(array_block_size(array->size));
}

// The items lie in the same block and have no values yet. Nothing is counted here, because classes
// are made with it too.
array_t* new_record(int size, int tag, const char* description) {
    auto* record = allocate_record<array_t>(tag, description, size * sizeof(svalue_t));
    record->size = size;
    return record;
}

array_t* filled_with_zeros(array_t* array) {
    std::fill_n(array->item, array->size, const0);
    return array;
}

void copy_items(std::span<const svalue_t> items, svalue_t* to) {
    for (const svalue_t& item : items) assign_svalue_no_free(to++, &item);
}

void free_items(std::span<svalue_t> items, const char* freer) {
    for (size_t i = items.size(); i-- > 0;) int_free_svalue(&items[i], freer);
}

void dealloc_empty_array(array_t* array) {
    refund(array);
    --num_arrays;
    debugfree(array);
}

// Trades a reference to an array that others hold too for a new one of this size, which begins with
// copies of the items.
array_t* trade_for_copy(array_t* array, std::span<const svalue_t> items, int size) {
    array_t* copy = int_allocate_empty_array(size);
    copy_items(items, copy->item);
    // Others hold the array, so the count cannot reach zero and there is nothing to free.
    --array->ref;
    return copy;
}

}  // namespace

void check_array_size(int64_t size) {
    if (size < 0 || size > max_array_size) error("Illegal array size.\n");
}

// Does not check the size. The caller must fill all the items before the array can be freed.
array_t* int_allocate_empty_array(int size) {
    array_t* array = new_record(size, TAG_ARRAY, "ALLOC_ARRAY");
    ++num_arrays;
    charge(array);
    return array;
}

array_t* int_allocate_array(int size) {
    return filled_with_zeros(int_allocate_empty_array(size));
}

array_t* allocate_empty_array(int64_t size) {
    check_array_size(size);
    return size == 0 ? &the_null_array : int_allocate_empty_array(static_cast<int>(size));
}

array_t* allocate_array(int64_t size) {
    return filled_with_zeros(allocate_empty_array(size));
}

void dealloc_array(array_t* array) {
    release_container(array, Container::array);
}

void destroy_array(array_t* array) {
    free_items(array->items(), "free_array");
    dealloc_empty_array(array);
}

// Frees the block alone, so with the last reference the items must have been moved out already.
void free_empty_array(array_t* array) {
    if (--array->ref == 0 && array != &the_null_array) dealloc_empty_array(array);
}

// Refund and charge both go by the size in the record, so they stand on either side of the change.
// The block may move, which makes the old pointer useless. Items that are cut off must have been
// freed before, and items that are gained have no values.
array_t* resize_array(array_t* array, int size) {
    if (array == &the_null_array) return size == 0 ? array : int_allocate_empty_array(size);
    refund(array);
    array = static_cast<array_t*>(
        debugrealloc(array, array_block_size(size), TAG_ARRAY, "RESIZE_ARRAY"));
    array->size = size;
    charge(array);
    return array;
}

array_t* copy_array(const array_t* array) {
    array_t* copy = allocate_empty_array(array->size);
    copy_items(array->items(), copy->item);
    return copy;
}

array_t* unshare_array(array_t* array) {
    if (array->ref == 1) return array;
    if (array->size > 0) return trade_for_copy(array, array->items(), array->size);
    free_array(array);
    return &the_null_array;
}

void take_items(array_t* array, svalue_t* to) {
    if (array->ref == 1) {
        // The items of a sole owner are moved as they are. Only the block is freed afterwards, so
        // their references live on in the new place.
        std::copy_n(array->item, array->size, to);
    } else {
        copy_items(array->items(), to);
    }
    free_empty_array(array);
}

void check_for_destr(array_t* array) {
    for (int i = array->size; i-- > 0;) {
        if (!holds_destructed_object(array->item[i])) continue;
        int_free_svalue(&array->item[i], "check_for_destr");
        array->item[i] = const0u;
    }
}

// Both bounds are inclusive and are clipped: -2 to 9 in an array of 4 means 0 to 3.
array_t* slice_array(array_t* array, int from, int to) {
    from = std::max(from, 0);
    to = std::min(to, array->size - 1);
    if (to < from) {
        free_array(array);
        return &the_null_array;
    }
    const int size = to - from + 1;
    const std::span<svalue_t> items = array->items();
    if (array->ref > 1) return trade_for_copy(array, items.subspan(from, size), size);

    // What lies outside is freed first, because the move writes over it. To cut 1 to 3 out of five
    // items, items 0 and 4 are freed, the three between move down by one, and the block shrinks to
    // 3.
    free_items(items.first(from), "slice_array:2");
    free_items(items.subspan(to + 1), "slice_array:3");
    if (from > 0) std::copy(array->item + from, array->item + to + 1, array->item);
    return resize_array(array, size);
}

array_t* add_array(array_t* left, array_t* right) {
    const int left_size = left->size;
    if (left_size == 0 || right->size == 0) {
        free_array(left_size == 0 ? left : right);
        return unshare_array(left_size == 0 ? right : left);
    }
    // The subtraction cannot overflow, where the sum of two sizes might.
    if (right->size > max_array_size - left_size) {
        error("result of array addition is greater than maximum array size.\n");
    }
    const int size = left_size + right->size;
    if (left == right && left->ref == 2) {
        // Both references are the caller's, so the block grows and holds its items twice.
        left->ref = 1;
        array_t* twice = resize_array(left, size);
        // Goes by left_size, as the array's own size has doubled by now: {1, 2} becomes {1, 2, 1,
        // 2}.
        copy_items({twice->item, static_cast<size_t>(left_size)}, twice->item + left_size);
        return twice;
    }
    array_t* sum =
        left->ref == 1 ? resize_array(left, size) : trade_for_copy(left, left->items(), size);
    take_items(right, sum->item + left_size);
    return sum;
}

// Instances count neither in num_arrays nor in the array sizes, so destroy_class() frees them
// without a refund.
array_t* allocate_empty_class_by_size(int size) {
    return new_record(size, TAG_CLASS, "allocate_class");
}

array_t* allocate_class_by_size(int size) {
    return filled_with_zeros(allocate_empty_class_by_size(size));
}

array_t* allocate_class(int size, bool has_values) {
    if (!has_values) return allocate_class_by_size(size);
    array_t* instance = allocate_empty_class_by_size(size);
    // The values are on top of the stack, the first one deepest. With a size of 3 and sp at slot
    // 10, sp drops to 7 and slots 8 to 10 move into the instance along with their references.
    sp -= size;
    std::copy_n(sp + 1, size, instance->item);
    return instance;
}

void dealloc_class(array_t* instance) {
    release_container(instance, Container::instance);
}

void destroy_class(array_t* instance) {
    free_items(instance->items(), "dealloc_class");
    debugfree(instance);
}

}  // namespace varlo
