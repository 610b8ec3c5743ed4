/*
 * Turns a successful reading into an LPC array and later makes the call from it. save_result()
 * builds the calls for all forms while the reading still exists, so do_the_call() and
 * arguments_of() need only the array and work after the parse has ended.
 */
#include "packages/parser/result.h"

#include <algorithm>

#include "interpreter/apply.h"
#include "packages/parser/debug_output.h"
#include "values/array.h"

namespace varlo {
namespace {

// A result is an array with a call for each form and then the handler. A call is an array with the
// function's name and then its arguments.
constexpr int HANDLER = std::size(FORMS);

const char* name_of(const array_t* result, Form form) {
    return result->item[form].u.arr->item[0].u.string;
}

std::span<const svalue_t> arguments_of(const array_t* result, Form form) {
    return result->item[form].u.arr->items().subspan(1);
}

svalue_t saved_call(const reading_t& reading, Form form) {
    const function_call_t call = make_function(reading, CALL_DO, form, nullptr);
    array_t* saved = int_allocate_empty_array(1 + call.num_arg);
    saved->item[0] = malloced_string_cell(new_string_from(call.name, "parser result"));
    // make_function() has left the arguments on top of the stack. Lowering sp without popping
    // hands them over to the array: with 2 arguments, they are copied from sp + 1 and sp + 2 and
    // are no longer freed with the stack.
    sp -= call.num_arg;
    std::copy_n(sp + 1, call.num_arg, saved->item + 1);
    return array_cell(saved);
}

}  // namespace

void forget_result() {
    assign_svalue(best_result, &const0);
}

void save_result(const reading_t& reading) {
    object_t* handler = reading.node->handler;
    array_t* result = int_allocate_array(HANDLER + 1);
    *best_result = array_cell(result);
    // The array is already in the cell, so an error while the calls are being built frees what
    // there is.
    result->item[HANDLER] = object_cell(add_ref(handler, "best_result"));
    for (const Form form : FORMS) result->item[form] = saved_call(reading, form);
    debug_parse("Saving successful match: %s (%s)", name_of(result, FORM_SPELLED_OUT),
                handler->name);
}

void do_the_call(const svalue_t& result) {
    if (result.type != T_ARRAY) return;
    object_t* handler = result.u.arr->item[HANDLER].u.ob;
    for (const Form form : FORMS) {
        // Tested before each form, because the call for the one before may have destructed the
        // handler.
        if (is_destructed(handler)) return;
        const char* name = name_of(result.u.arr, form);
        const std::span<const svalue_t> args = arguments_of(result.u.arr, form);
        const int num_arg = static_cast<int>(args.size());
        push_some_svalues(args.data(), num_arg);
        debug_parse("Calling %s ...", name);
        // A null answer means that the call did not succeed, so the next form gets its turn.
        if (apply(name, handler, num_arg, ORIGIN_DRIVER)) return;
    }
    if (is_destructed(handler)) return;
    error("Parse accepted, but no do_* function found in object /%s!\n", handler->name);
}

array_t* arguments_of(const svalue_t& result) {
    if (result.type != T_ARRAY) return &the_null_array;
    const std::span<const svalue_t> args = arguments_of(result.u.arr, FORM_ANY_RULE);
    array_t* array = allocate_empty_array(std::ssize(args));
    std::ranges::transform(args, array->item, copy_of);
    return array;
}

}  // namespace varlo
