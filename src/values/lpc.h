// The value cell, and how it is copied and freed.
//
// A cell that holds a counted string or a record owns one count of it. The *_cell() functions only
// put a cell together: they add no reference.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "base/limits.h"
#include "values/stralloc.h"

namespace varlo {

struct array_t;
struct buffer_t;
struct funptr_t;
struct mapping_t;
struct object_t;

// Each kind is one bit, so a set of kinds is a mask.
inline constexpr uint16_t T_INVALID = 0;
inline constexpr uint16_t T_LVALUE = 0x1;
inline constexpr uint16_t T_NUMBER = 0x2;
inline constexpr uint16_t T_STRING = 0x4;
inline constexpr uint16_t T_ARRAY = 0x8;
inline constexpr uint16_t T_OBJECT = 0x10;
inline constexpr uint16_t T_MAPPING = 0x20;
inline constexpr uint16_t T_FUNCTION = 0x40;
inline constexpr uint16_t T_REAL = 0x80;
inline constexpr uint16_t T_BUFFER = 0x100;
inline constexpr uint16_t T_CLASS = 0x200;
inline constexpr uint16_t T_LVALUE_BYTE = 0x400;
inline constexpr uint16_t T_LVALUE_RANGE = 0x800;
inline constexpr uint16_t T_ERROR_HANDLER = 0x1000;
// Alone, a freed cell. Beside a kind, a variable whose value has moved to the stack.
inline constexpr uint16_t T_FREED = 0x2000;
inline constexpr uint16_t T_REF = 0x4000;  // no operation makes one

inline constexpr uint16_t T_REFED =
    T_ARRAY | T_OBJECT | T_MAPPING | T_FUNCTION | T_BUFFER | T_CLASS | T_REF;
inline constexpr uint16_t T_ANY = T_NUMBER | T_STRING | T_REAL | T_REFED;

// Subtypes of a string.
inline constexpr uint16_t STRING_COUNTED = 0x1;
inline constexpr uint16_t STRING_HASHED = 0x2;
inline constexpr uint16_t STRING_CONSTANT = 0;
inline constexpr uint16_t STRING_MALLOC = STRING_COUNTED;
inline constexpr uint16_t STRING_SHARED = STRING_COUNTED | STRING_HASHED;

// The subtype of the zero that stands for something missing.
inline constexpr uint16_t T_UNDEFINED = 4;

// How every counted record begins.
struct refed_t {
    uint32_t ref;
    uint32_t extra_ref;  // the heap audit's recount
};

// Runs when the cell that points at it is freed. See cleanup_t in values/stack.h.
struct error_handler_t {
    void (*run)(error_handler_t* self);
};

struct svalue_t {
    uint16_t type;
    uint16_t subtype;
    // A number or a real fills only half of this: never compare or hash the whole word.
    union {
        int number;
        float real;
        const char* string;
        refed_t* refed;
        array_t* arr;  // also a class instance
        buffer_t* buf;
        funptr_t* fp;
        mapping_t* map;
        object_t* ob;
        svalue_t* lvalue;
        unsigned char* lvalue_byte;
        error_handler_t* error_handler;
    } u;
};

constexpr svalue_t number_cell(int number) {
    return {T_NUMBER, 0, {.number = number}};
}
constexpr svalue_t real_cell(float real) {
    return {T_REAL, 0, {.real = real}};
}
constexpr svalue_t constant_string_cell(const char* text) {
    return {T_STRING, STRING_CONSTANT, {.string = text}};
}
constexpr svalue_t malloced_string_cell(const char* text) {
    return {T_STRING, STRING_MALLOC, {.string = text}};
}
constexpr svalue_t shared_string_cell(const char* text) {
    return {T_STRING, STRING_SHARED, {.string = text}};
}
constexpr svalue_t array_cell(array_t* array) {
    return {T_ARRAY, 0, {.arr = array}};
}
constexpr svalue_t class_cell(array_t* instance) {
    return {T_CLASS, 0, {.arr = instance}};
}
constexpr svalue_t buffer_cell(buffer_t* buffer) {
    return {T_BUFFER, 0, {.buf = buffer}};
}
constexpr svalue_t function_cell(funptr_t* function) {
    return {T_FUNCTION, 0, {.fp = function}};
}
constexpr svalue_t mapping_cell(mapping_t* mapping) {
    return {T_MAPPING, 0, {.map = mapping}};
}
constexpr svalue_t object_cell(object_t* ob) {
    return {T_OBJECT, 0, {.ob = ob}};
}

inline constexpr svalue_t const0 = number_cell(0);
inline constexpr svalue_t const1 = number_cell(1);
inline constexpr svalue_t const0u = {T_NUMBER, T_UNDEFINED, {.number = 0}};

// The only false value. 0.0, "" and the empty array are true.
constexpr bool is_zero(const svalue_t& value) {
    return value.type == T_NUMBER && value.u.number == 0;
}

// Whether a call that may have found no function gave a true answer.
constexpr bool is_true(const svalue_t* answer) {
    return answer && !is_zero(*answer);
}

// A number or a real: a value that is its 32 bits.
constexpr bool is_scalar(const svalue_t& value) {
    return value.type & (T_NUMBER | T_REAL);
}

constexpr bool is_unshared_string(const svalue_t& value) {
    return value.type == T_STRING && value.subtype != STRING_SHARED;
}

// The bytes of a string value. There is a NUL behind them, and there can be more among them.
inline std::string_view svalue_text(const svalue_t& value) {
    return value.subtype & STRING_COUNTED ? counted_text(value.u.string) : value.u.string;
}

// Of one kind, and equal in number or text, or the very same record.
inline bool sameval(const svalue_t& a, const svalue_t& b) {
    if (a.type != b.type) return false;
    if (a.type == T_NUMBER) return a.u.number == b.u.number;
    if (a.type == T_REAL) return a.u.real == b.u.real;
    return a.u.refed == b.u.refed || (a.type == T_STRING && svalue_text(a) == svalue_text(b));
}

const char* type_name(int type);

// The general cases of the three functions below them.
void deallocate_string_svalue(const svalue_t* value);
void free_held_svalue(svalue_t* value, const char* freer);
void copy_held_svalue(svalue_t* to, const svalue_t* from);

// Drops the reference of a string cell that is about to be overwritten.
inline void free_string_svalue(const svalue_t* value) {
    if ((value->subtype & STRING_COUNTED) && unref_string(value->u.string)) {
        deallocate_string_svalue(value);
    }
}

// Releases what the cell holds. It must be overwritten before it is read or freed again. This never
// raises and never runs LPC code.
inline void int_free_svalue(svalue_t* value, const char* freer) {
    if (INTERNAL_CHECKS || !(value->type & (T_NUMBER | T_REAL))) free_held_svalue(value, freer);
}

// Copies a value and adds a reference. A destructed object is copied as the undefined zero.
inline void assign_svalue_no_free(svalue_t* to, const svalue_t* from) {
    if (from->type == T_NUMBER) {
        *to = *from;
    } else {
        copy_held_svalue(to, from);
    }
}

// The same as an expression: a cell that owns a reference of its own.
[[nodiscard]] inline svalue_t copy_of(const svalue_t& value) {
    svalue_t copy;
    assign_svalue_no_free(&copy, &value);
    return copy;
}

// Frees the target first, so the caller must hold a source that may live inside it.
inline void assign_svalue(svalue_t* to, const svalue_t* from) {
    int_free_svalue(to, "assign_svalue");
    assign_svalue_no_free(to, from);
}

// Frees the cells, last first, and then the block that holds them.
void free_some_svalues(svalue_t* values, int count);

// Makes the cell the only holder of a private string, and returns the text for changing.
char* unlink_string_svalue(svalue_t* value);
// Trades the cell's string for the shared one with its text.
void share_string_svalue(svalue_t* value);

// A function given by its name, a shared string, or by a pointer. A flag of the holder says which.
union string_or_func {
    const char* s;
    funptr_t* f;
};

}  // namespace varlo
