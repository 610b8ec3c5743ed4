// The operators that only read their operands. Each replaces them, on top of the stack, by its
// result, or raises and leaves them there for the error to release.
//
// The wording of the errors differs in blanks and full stops, and LPC code compares it.
#pragma once

#include "values/lpc.h"

namespace varlo {

// operators.cpp. The evaluator has dealt with two ints, unless the second is a divisor of 0.

void f_add();
void f_subtract();
void f_multiply();
void f_divide();
void f_mod();
void f_bitwise(int opcode);
void f_compare(int opcode);
// The evaluator has dealt with an int.
void f_negate();
[[noreturn]] void f_compl();

// Appends a string, or the text of an int or a float, to the string in a cell.
void append_to_string(svalue_t* string, const svalue_t& more);
[[nodiscard]] buffer_t* add_buffers(const buffer_t* left, const buffer_t* right);
// Applies +, -, & or | to the array in a cell and the one on top of the stack, which is popped.
void combine_arrays(int opcode, svalue_t* left);
void check_string_length(size_t length);

// indexing.cpp. The container is on top, and the index or the bounds below it.

// Which bounds of a range count from the end.
inline constexpr int RANGE_START_REVERSED = 0x10;
inline constexpr int RANGE_END_REVERSED = 0x01;
inline constexpr int RANGE_BOTH_REVERSED = RANGE_START_REVERSED | RANGE_END_REVERSED;

void f_index();
void f_rindex();
void f_range(int code);
void f_extract_range(int code);

// Of a string, an array or a buffer; otherwise -1.
int sequence_size(const svalue_t& value);
// An index as a distance from the start.
constexpr int64_t position_in(int size, int index, bool reversed) {
    return reversed ? int64_t{size} - index : index;
}
[[noreturn, gnu::cold]] void cannot_index(const svalue_t& value);

}  // namespace varlo
