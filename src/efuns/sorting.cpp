// sort_array().
#include <algorithm>
#include <cstring>
#include <optional>

#include "efuns/efunctions.h"
#include "interpreter/function.h"
#include "values/array.h"
#include "values/quick_sort.h"

namespace varlo {
namespace {

// Yields -1, 0 or 1. Subtracting the numbers themselves could overflow, and for fractions the
// result would be cut to 0.
template <class Number>
int three_way(Number a, Number b) {
    return (a > b) - (a < b);
}

// Combining the type bits lets one switch test both values: a case is reached only when the two
// types agree. A mixed pair, or a type with no order of its own, gives no result.
std::optional<int> compare_plain(const svalue_t& a, const svalue_t& b) {
    switch (a.type | b.type) {
        case T_NUMBER: return three_way(a.u.number, b.u.number);
        case T_REAL: return three_way(a.u.real, b.u.real);
        case T_STRING: return std::strcmp(a.u.string, b.u.string);
        default: return std::nullopt;
    }
}

// Arrays go by their first elements.
int builtin_sort_array_cmp(const svalue_t& a, const svalue_t& b) {
    if (const auto order = compare_plain(a, b)) return *order;
    if ((a.type | b.type) != T_ARRAY) {
        error(
            "built-in sort_array() can only handle homogeneous arrays of "
            "strings/ints/floats/arrays\n");
    }
    // Both values are arrays from here on, and each must have a first element to compare.
    if (a.u.arr->size == 0 || b.u.arr->size == 0)
        error("Illegal to have empty array in array for sort_array()\n");
    // Later elements are not looked at, so an array of 1 and 9 counts as equal to one of 1 and 2.
    if (const auto order = compare_plain(a.u.arr->item[0], b.u.arr->item[0])) return *order;
    error(
        "sort_array() cannot handle arrays of arrays whose 1st elems\naren't "
        "strings/ints/floats\n");
}

// Whether items that compare equal cannot be told apart, so that any sort gives the same array.
bool order_of_equals_is_unseen(std::span<const svalue_t> items) {
    // A number with a subtype can be told from a plain one of the same value, so a single such
    // item makes this false.
    return std::ranges::all_of(
               items, [](const svalue_t& v) { return v.type == T_NUMBER && v.subtype == 0; }) ||
           std::ranges::all_of(items, [](const svalue_t& v) { return v.type == T_STRING; });
}

// A negative direction sorts downwards by swapping the operands. Zero sorts upwards, like a
// positive one.
void builtin_sort_array(std::span<svalue_t> items, int direction) {
    const auto compare = [&](const svalue_t& a, const svalue_t& b) {
        return direction < 0 ? builtin_sort_array_cmp(b, a) : builtin_sort_array_cmp(a, b);
    };
    // quickSort() takes quadratic time when many items are equal.
    if (!order_of_equals_is_unseen(items)) return quickSort(items, compare);
    // All items are numbers or all are strings here, so the comparison cannot raise an error in
    // the middle of the sort.
    std::ranges::sort(items,
                      [&](const svalue_t& a, const svalue_t& b) { return compare(a, b) < 0; });
}

// The callback gets the two values as its arguments. If it gives no result, or one that is not a
// number, the two count as equal.
int sort_array_cmp(const function_to_call_t& callback, const svalue_t& a, const svalue_t& b) {
    push_svalue(a);
    push_svalue(b);
    const svalue_t* order = call_efun_callback(&callback, 2);
    return order && order->type == T_NUMBER ? order->u.number : 0;
}

// Sorting works on a copy, so the caller's array keeps its order. The copy lies on the stack while
// comparisons run, so an error raised by one of them does not lose track of it.
std::span<svalue_t> push_copy(const array_t* array) {
    push_refed_array(copy_array(array));
    return sp->u.arr->items();
}

}  // namespace

void f_sort_array() {
    const auto args = efun_arguments();
    check_for_destr(args[0].u.arr);
    if (args[1].type == T_NUMBER) {
        builtin_sort_array(push_copy(args[0].u.arr), args[1].u.number);
    } else {
        const function_to_call_t callback = process_efun_callback(args, EFUN_sort_array);
        quickSort(push_copy(args[0].u.arr), [&](const svalue_t& a, const svalue_t& b) {
            return sort_array_cmp(callback, a, b);
        });
    }
    // The sorted copy must be on top of the stack again here, since that is what gets returned.
    efun_return_top(args);
}

}  // namespace varlo
