// map(), filter() and implode(): the efuns that call a function for each part of a value. The
// result lies on the stack while it grows, where an error in the function frees it.
#include <algorithm>

#include "efuns/efunctions.h"
#include "interpreter/function.h"
#include "interpreter/upcalls.h"
#include "values/array.h"
#include "values/mapping.h"

namespace varlo {
namespace {

// The argument goes on the stack for the call. The result is null when there is no function to
// call, which the callers that loop take as a sign to stop.
svalue_t* call_with(const function_to_call_t& callback, const svalue_t& value) {
    push_svalue(value);
    return call_efun_callback(&callback, 1);
}

// Gives the cell a mapping that no LPC code can reach, and so none can change during a walk.
mapping_t* unlink_mapping(svalue_t* cell) {
    // The function may hold another reference and change the mapping while it is being walked. The
    // copy takes over the cell, and the cell's reference to the shared mapping is given up.
    if (cell->u.map->ref > 1) {
        mapping_t* shared = cell->u.map;
        cell->u.map = copyMapping(shared);
        free_mapping(shared);
    }
    return cell->u.map;
}

// Calls use(node, result) for each entry, in the order that keys() shows. A call that finds no
// function leaves the rest of its bucket unvisited, and the walk goes on at the next bucket.
template <class Use>
void call_for_each_entry(mapping_t* mapping, const function_to_call_t& callback, Use use) {
    // The index starts at table_size itself, so the table has one bucket more than that number.
    for (int bucket = mapping->table_size; bucket >= 0; --bucket) {
        for (mapping_node_t* node = mapping->table[bucket]; node; node = node->next) {
            // The key and the value lie side by side in the node and go to the function as its two
            // arguments.
            push_some_svalues(node->values, 2);
            svalue_t* result = call_efun_callback(&callback, 2);
            if (!result) break;
            use(*node, result);
        }
    }
}

void filter_array(std::span<svalue_t> args) {
    const array_t* source = args[0].u.arr;
    if (source->size == 0) return pop_down_to(args.data());
    const function_to_call_t callback = process_efun_callback(args, EFUN_filter);
    // The verdicts are collected first, since the size of the result is known only after the last
    // call. They are kept in a string on the stack, so that an error in the function frees them.
    char* keep = int_new_string(source->size, "TEMP: filter: flags");
    push_malloced_string(keep);
    int count = 0;
    for (int i = 0; i < source->size; ++i) {
        keep[i] = is_true(call_with(callback, source->item[i])) ? 'y' : 'n';
        count += keep[i] == 'y';
    }

    // No LPC code runs from here on, so the array can be filled by plain copies without being on
    // the stack itself.
    array_t* result = allocate_empty_array(count);
    svalue_t* next = result->item;
    for (int i = 0; i < source->size; ++i) {
        if (keep[i] == 'y') assign_svalue_no_free(next++, &source->item[i]);
    }
    efun_return(args, array_cell(result));
}

void filter_string(std::span<svalue_t> args) {
    if (svalue_text(args[0]).empty()) return pop_down_to(args.data());
    // The string is filtered in place, so it must not be shared. The place written to is never
    // ahead of the one being read, so no character is lost: dropping the "b" of "abc" moves the
    // "c" to index 1.
    char* text = unlink_string_svalue(&args[0]);
    const function_to_call_t callback = process_efun_callback(args, EFUN_filter);
    size_t kept = 0;
    for (const char c : counted_text(text)) {
        if (is_true(call_with(callback, number_cell(static_cast<signed char>(c)))))
            text[kept++] = c;
    }
    // Cuts the string to what was kept. The address may change and is stored before the arguments
    // above it are popped.
    args[0].u.string = extend_string(text, kept);
    pop_down_to(args.data());
}

void filter_mapping(std::span<svalue_t> args) {
    const function_to_call_t callback = process_efun_callback(args, EFUN_filter);
    mapping_t* source = unlink_mapping(&args[0]);
    mapping_t* result = allocate_mapping(0);
    // Pushed before the first call, so that it belongs to the stack if the function fails. It must
    // be on top again at the end for efun_return_top().
    push_refed_mapping(result);
    call_for_each_entry(source, callback, [&](mapping_node_t& node, const svalue_t* verdict) {
        if (!is_true(verdict)) return;
        svalue_t* cell =
            add_entry(result, node.key(), {.growth_error = "Out of memory in filter_mapping\n"});
        // The keys of one mapping differ, so this cell is new and has no old value to free.
        assign_svalue_no_free(cell, &node.value());
    });
    efun_return_top(args);
}

void map_array(std::span<svalue_t> args) {
    const array_t* source = args[0].u.arr;
    if (source->size == 0) return efun_return(args, array_cell(&the_null_array));
    const function_to_call_t callback = process_efun_callback(args, EFUN_map);
    array_t* result = int_allocate_array(source->size);
    push_refed_array(result);
    for (int i = 0; i < source->size; ++i) {
        svalue_t* value = call_with(callback, source->item[i]);
        // Without a function the rest of the items stay as they were allocated, and the array
        // keeps its full size.
        if (!value) break;
        // The result is moved into the array and not copied, so it must not be used afterwards.
        result->item[i] = take_result(value);
    }
    efun_return_top(args);
}

// Mapping a string has a message of its own for a bad object.
void check_map_string_object(std::span<svalue_t> args) {
    // A function pointer needs no object, and without a third argument there is nothing to check.
    // Otherwise a string is looked up as an object's name, and any other type is an error.
    if (args[1].type == T_FUNCTION || args.size() < 3 || args[2].type == T_OBJECT) return;
    object_t* ob = args[2].type == T_STRING ? find_object(args[2].u.string) : nullptr;
    if (!ob || !object_visible(ob) || is_destructed(ob)) error("Bad argument 3 to map_string.\n");
    int_free_svalue(&args[2], "map_string");
    // The object takes the place of its name, so process_efun_callback() finds an object there.
    // This check must therefore come first.
    args[2] = object_value(ob, "map_string");
}

void map_string(std::span<svalue_t> args) {
    char* text = unlink_string_svalue(&args[0]);
    check_map_string_object(args);
    const function_to_call_t callback = process_efun_callback(args, EFUN_map);
    // The function may destruct the object it is called in, so that is checked before each call.
    for (char* c = text; *c && (!callback.ob || is_alive(callback.ob)); ++c) {
        const svalue_t* result = call_with(callback, number_cell(static_cast<unsigned char>(*c)));
        if (!result) break;
        // A result that is no number, or is 0, leaves the character as it is.
        if (result->type != T_NUMBER || result->u.number == 0) continue;
        // The number is not 0 but its low byte is, as with 256. Stored, it would end the string
        // early.
        if (static_cast<char>(result->u.number) == 0) error("Strings cannot contain 0 bytes.\n");
        *c = static_cast<char>(result->u.number);
    }
    pop_down_to(args.data());
}

void map_mapping(std::span<svalue_t> args) {
    const function_to_call_t callback = process_efun_callback(args, EFUN_map);
    // The values are overwritten in the mapping itself, so it must be unlinked first, or other
    // holders would see the change. It stays in args[0] and is the result.
    call_for_each_entry(
        unlink_mapping(&args[0]), callback,
        [](mapping_node_t& node, const svalue_t* result) { assign_svalue(&node.value(), result); });
    pop_down_to(args.data());
}

// The value so far is the top of the stack, where a start value already is.
void implode_array(std::span<svalue_t> args) {
    std::span<const svalue_t> items = args[0].u.arr->items();
    // Without a start value the first item serves as one, so an array of one item returns that
    // item and the function is not called. An empty array gives 0.
    if (args.size() == 2) {
        if (items.empty()) return efun_return(args, const0);
        push_svalue(items.front());
        items = items.subspan(1);
    }
    for (const svalue_t& item : items) {
        push_svalue(item);
        // The call uses up the value so far and the item, and its result becomes the new value so
        // far. Adding up 1, 2 and 3 leaves 1, then 3, then 6 on the stack.
        push_refed(take_result(call_function_pointer(args[1].u.fp, 2)));
    }
    efun_return_top(args);
}

}  // namespace

void f_filter() {
    const auto args = efun_arguments();
    if (args[0].type == T_MAPPING) return filter_mapping(args);
    if (args[0].type == T_STRING) return filter_string(args);
    // Whatever is neither a mapping nor a string is treated as an array.
    filter_array(args);
}

void f_map() {
    const auto args = efun_arguments();
    if (args[0].type == T_MAPPING) return map_mapping(args);
    if (args[0].type == T_STRING) return map_string(args);
    map_array(args);
}

void f_implode() {
    const auto args = efun_arguments();
    // Done before either form of implode() looks at the items.
    check_for_destr(args[0].u.arr);
    if (args[1].type == T_FUNCTION) return implode_array(args);
    // A third argument is the start value for a function and has no meaning with a separator
    // string.
    if (args.size() == 3)
        error("Third argument to implode() is illegal with implode(array, string)\n");
    efun_return(args, malloced_string_cell(implode_string(args[0].u.arr, svalue_text(args[1]))));
}

}  // namespace varlo
