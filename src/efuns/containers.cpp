// Making arrays, buffers and mappings, and looking into them.
#include "efuns/efunctions.h"
#include "interpreter/function.h"
#include "values/array.h"
#include "values/buffer.h"
#include "values/mapping.h"
#include "values/md.h"

namespace varlo {
namespace {

// What a new element starts as: the filler, or if that is a function its result for the place.
svalue_t initial_value(const svalue_t& filler, const svalue_t& place) {
    // The filler stays with the efun's arguments, so each element needs a value of its own.
    if (filler.type != T_FUNCTION) return copy_of(filler);
    // The function's one argument is the index for an array and the key for a mapping.
    push_svalue(place);
    return take_result(call_function_pointer(filler.u.fp, 1));
}

void push_filled_mapping(array_t* keys, const svalue_t& values) {
    // Values in an array are paired with the keys by position.
    if (values.type == T_ARRAY && values.u.arr->size != keys->size) {
        error("Arrays passed to allocate_mapping() must be the same size\n");
    }
    mapping_t* mapping = allocate_mapping(keys->size);
    // On the stack the mapping has an owner while filler functions run, so an error in one of them
    // doesn't lose it.
    push_refed_mapping(mapping);
    for (int i = 0; i < keys->size; ++i) {
        // No LPC code can reach the new mapping, so the cell stays where it is.
        svalue_t* cell = find_for_insert(mapping, &keys->item[i], true);
        *cell = values.type == T_ARRAY ? copy_of(values.u.arr->item[i])
                                       : initial_value(values, keys->item[i]);
    }
}

int position_in_string(const svalue_t& item, std::string_view text, int start) {
    if (item.type != T_NUMBER) bad_argument(&item, T_NUMBER, 1, EFUN_member_array);
    // A start equal to the length is allowed, and leaves just the terminator to search.
    if (start > std::ssize(text))
        error("Index to start search from in member_array() is > string length.\n");
    // The terminator belongs to the search, so looking for 0 in "abc" gives 3. This needs text to
    // be the whole of a terminated string, not a piece of one.
    const std::string_view with_terminator{text.data(), text.size() + 1};
    const size_t found = with_terminator.find(static_cast<char>(item.u.number), start);
    return found == std::string_view::npos ? -1 : static_cast<int>(found);
}

// A class instance is never found.
int position_in_array(const svalue_t& item, array_t* array, int start) {
    for (int i = start; i < array->size; ++i) {
        svalue_t& element = array->item[i];
        // This changes the caller's array: a destructed object becomes 0 when the search reaches
        // it, and so a search for 0 finds it.
        if (holds_destructed_object(element)) assign_svalue(&element, &const0u);
        if (element.type != T_CLASS && sameval(element, item)) return i;
    }
    return -1;
}

}  // namespace

void f_allocate() {
    const auto args = efun_arguments();
    array_t* array = allocate_array(args[0].u.number);
    if (args.size() == 1) return efun_return(args, array_cell(array));
    // As in push_filled_mapping(), the stack owns the array while the filler runs, and
    // efun_return_top() then makes it the result.
    push_refed_array(array);
    for (int i = 0; i < array->size; ++i) array->item[i] = initial_value(args[1], number_cell(i));
    efun_return_top(args);
}

void f_allocate_buffer() {
    const auto args = efun_arguments();
    efun_return(args, buffer_cell(allocate_buffer(args[0].u.number)));
}

void f_allocate_mapping() {
    const auto args = efun_arguments();
    // A lone argument is a size, and with two the first is the array of keys.
    if (args[0].type != (args.size() == 1 ? T_NUMBER : T_ARRAY))
        error("Bad argument 1 to allocate_mapping()\n");
    if (args.size() == 1)
        return efun_return(args, mapping_cell(allocate_mapping(args[0].u.number)));
    push_filled_mapping(args[0].u.arr, args[1]);
    efun_return_top(args);
}

void f_keys() {
    const auto args = efun_arguments();
    efun_return(args, array_cell(mapping_indices(args[0].u.map)));
}

void f_values() {
    const auto args = efun_arguments();
    efun_return(args, array_cell(mapping_values(args[0].u.map)));
}

void f_map_delete() {
    const auto args = efun_arguments();
    mapping_delete(args[0].u.map, &args[1]);
    efun_return(args);
}

void f_member_array() {
    const auto args = efun_arguments();
    const int start = optional_number(args, 2);
    // Both searches use start as an index without checking it for this.
    if (start < 0) bad_arg(3, EFUN_member_array);
    efun_return(args, number_cell(args[1].type == T_STRING
                                      ? position_in_string(args[0], svalue_text(args[1]), start)
                                      : position_in_array(args[0], args[1].u.arr, start)));
}

void f_match_path() {
    const auto args = efun_arguments();
    const std::string_view path = args[1].u.string;
    // The prefix never outgrows the path, since each slash written stands for at least one that
    // was skipped.
    char* prefix = allocate_items<char>(path.size() + 1, TAG_TEMPORARY, "match_path");
    size_t length = 0;
    const svalue_t* best = &const0u;
    for (size_t at = 0; at < path.size();) {
        while (at < path.size() && path[at] != '/') prefix[length++] = path[at++];
        while (at < path.size() && path[at] == '/') ++at;
        // Runs of slashes become one, and a trailing one is dropped unless it is the whole path.
        // "/a//b" is looked up as "/", "/a/" and "/a/b", and "/a/" as "/" and "/a".
        if (at < path.size() || length == 0) prefix[length++] = '/';
        const svalue_t* value = find_string_in_mapping(args[0].u.map, {prefix, length});
        // Prefixes grow, so the last hit is the longest. A missing key is told by the address of
        // const0u, so a key whose stored value is 0 still counts.
        if (value != &const0u) best = value;
    }
    debugfree(prefix);
    // best may point into the mapping, so it is copied before the arguments are released.
    efun_return(args, copy_of(*best));
}

}  // namespace varlo
