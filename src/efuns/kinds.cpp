// The efuns that ask what a value is, and those that turn it into another kind.
#include <cstdlib>
#include <cstring>

#include "base/arithmetic.h"
#include "base/text.h"
#include "efuns/efunctions.h"
#include "interpreter/function.h"
#include "values/array.h"
#include "values/buffer.h"
#include "values/mapping.h"

namespace varlo {
namespace {

// Shared by the plain type tests. It compares only the type tag, so whatever needs a closer look,
// as f_objectp() does, cannot use it.
void answer_whether_kind_is(int type) {
    const auto args = efun_arguments();
    efun_return(args, number_cell(args[0].type == type));
}

// Kinds without a size, such as numbers and objects, give 0. A class keeps its members in an
// array, so both share one case.
int size_of(const svalue_t& value) {
    switch (value.type) {
        case T_STRING: return static_cast<int>(svalue_text(value).size());
        case T_ARRAY:
        case T_CLASS: return value.u.arr->size;
        case T_MAPPING: return value.u.map->count;
        case T_BUFFER: return value.u.buf->size;
        default: return 0;
    }
}

// The kind of function and the two flags are joined into one number, so LPC code must test bits
// instead of comparing the whole.
int function_bits(const funptr_t& function) {
    return function.hdr.type | (function.hdr.args ? FP_HAS_ARGUMENTS : 0) |
           (is_alive(function.hdr.owner) ? 0 : FP_OWNER_DESTED);
}

svalue_t int_of_text(const char* text) {
    const char* end = nullptr;
    const int number = parse_int(text, &end);
    // When parse_int() stops where it began, the text holds no number and the answer is const0u.
    return end == text && *text ? const0u : number_cell(number);
}

int int_of_buffer(const buffer_t& buffer) {
    int number = 0;
    // Fewer bytes than an int has give 0, and further ones are ignored. The order is the machine's
    // own: 1, 0, 0, 0 is 1 where the lowest byte comes first. memcpy() is used because the bytes
    // need not be aligned.
    if (buffer.bytes().size() >= sizeof number) std::memcpy(&number, buffer.item, sizeof number);
    return number;
}

}  // namespace

void f_intp() {
    answer_whether_kind_is(T_NUMBER);
}

void f_floatp() {
    answer_whether_kind_is(T_REAL);
}

void f_stringp() {
    answer_whether_kind_is(T_STRING);
}

void f_pointerp() {
    answer_whether_kind_is(T_ARRAY);
}

void f_mapp() {
    answer_whether_kind_is(T_MAPPING);
}

void f_bufferp() {
    answer_whether_kind_is(T_BUFFER);
}

void f_classp() {
    answer_whether_kind_is(T_CLASS);
}

void f_objectp() {
    const auto args = efun_arguments();
    // A destructed object can still be referred to, but no longer counts as one.
    efun_return(args, number_cell(args[0].type == T_OBJECT && is_alive(args[0].u.ob)));
}

// Some operators leave the undefined mark on a number that is no longer 0.
void f_undefinedp() {
    const auto args = efun_arguments();
    efun_return(args, number_cell(is_zero(args[0]) && args[0].subtype == T_UNDEFINED));
}

void f_functionp() {
    const auto args = efun_arguments();
    efun_return(args, number_cell(args[0].type == T_FUNCTION ? function_bits(*args[0].u.fp) : 0));
}

void f_typeof() {
    const auto args = efun_arguments();
    efun_return(args, shared_string_cell(make_shared_string(type_name(args[0].type))));
}

void f_sizeof() {
    const auto args = efun_arguments();
    efun_return(args, number_cell(size_of(args[0])));
}

void f__to_int() {
    const auto args = efun_arguments();
    const svalue_t& value = args[0];
    // A value of none of these three kinds, such as an int, stays on the stack and is its own
    // result.
    if (value.type == T_REAL) return efun_return(args, number_cell(real_to_int(value.u.real)));
    if (value.type == T_STRING) return efun_return(args, int_of_text(value.u.string));
    if (value.type == T_BUFFER) return efun_return(args, number_cell(int_of_buffer(*value.u.buf)));
}

void f__to_float() {
    const auto args = efun_arguments();
    const svalue_t& value = args[0];
    if (value.type == T_REAL) return;
    // strtod() reads as far as the text makes sense: "3.5x" gives 3.5, and text without a number
    // gives 0.
    const double real =
        value.type == T_NUMBER ? value.u.number : std::strtod(value.u.string, nullptr);
    // A float holds 24 significant bits, so larger ints may be rounded: 16777217 becomes 16777216.
    efun_return(args, real_cell(static_cast<float>(real)));
}

}  // namespace varlo
