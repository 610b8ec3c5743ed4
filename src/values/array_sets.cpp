// The operators -, & and | on arrays. One operand is sorted, and the other's items are looked up in
// it. Strings are made shared first, so that equal ones compare equal by address.
#include <algorithm>
#include <functional>
#include <utility>

#include "base/errors.h"
#include "values/array.h"

namespace varlo {
namespace {

// Numbers and floats come first, by their 32 bits, so negative floats run backwards. LPC code sees
// this order in the results of & and |.
bool goes_before(const svalue_t& a, const svalue_t& b) {
    if (is_scalar(a) != is_scalar(b)) return is_scalar(a);
    if (is_scalar(a)) return std::pair(a.u.number, a.type) < std::pair(b.u.number, b.type);
    return std::less<>()(a.u.refed, b.u.refed);
}

// Trades a reference for an array of one's own with the same items in order.
array_t* alist_sort(array_t* list) {
    check_for_destr(list);
    list = unshare_array(list);
    for (svalue_t& item : list->items()) {
        if (is_unshared_string(item)) share_string_svalue(&item);
    }
    std::sort(list->item, list->item + list->size, goes_before);
    return list;
}

bool contains(const array_t* sorted, svalue_t item) {
    if (is_unshared_string(item)) {
        item.u.string = findstring(svalue_text(item));
        if (!item.u.string) return false;
    }
    return std::binary_search(sorted->item, sorted->item + sorted->size, item, goes_before);
}

enum class Keep { members, others };

// Filters an array of one's own against a sorted one, which is released.
array_t* select(array_t* list, Keep keep, array_t* sorted) {
    int kept = 0;
    for (svalue_t& item : list->items()) {
        if (contains(sorted, item) == (keep == Keep::members)) {
            list->item[kept++] = item;
        } else {
            int_free_svalue(&item, "set operation");
        }
    }
    free_array(sorted);
    return resize_array(list, kept);
}

}  // namespace

array_t* subtract_array(array_t* minuend, array_t* subtrahend) {
    if (subtrahend->size == 0) {
        free_array(subtrahend);
        return unshare_array(minuend);
    }
    if (minuend->size > 0) {
        array_t* unwanted = alist_sort(subtrahend);
        check_for_destr(minuend);
        minuend = select(unshare_array(minuend), Keep::others, unwanted);
        if (minuend->size > 0) return minuend;
    } else {
        free_array(subtrahend);
    }
    free_array(minuend);
    return &the_null_array;
}

// When nothing is common to two arrays that have items, the result is an empty array of its own,
// which == tells from ({ }).
array_t* intersect_array(array_t* a1, array_t* a2) {
    if (a1->size == 0 || a2->size == 0) {
        free_array(a1);
        free_array(a2);
        return &the_null_array;
    }
    array_t* wanted = alist_sort(a1);
    return select(alist_sort(a2), Keep::members, wanted);
}

array_t* union_array(array_t* a1, array_t* a2) {
    if (a1 == a2) {
        free_array(a2);
        return unshare_array(a1);
    }
    if (a1->size == 0 || a2->size == 0) return add_array(a1, a2);
    if (a2->size > max_array_size - a1->size) {
        error("result of array union could be greater than maximum array size.\n");
    }
    // a1 is needed twice: sorted, and in its own order.
    ++a1->ref;
    array_t* known = alist_sort(a1);
    return add_array(a1, select(alist_sort(a2), Keep::others, known));
}

}  // namespace varlo
