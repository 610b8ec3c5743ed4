// What the compiler and the evaluator know about each instruction and efun. All of it is worked out
// from opcodes.def and efuns.def while the driver is built.
#pragma once

#include <array>
#include <span>

#include "compiler/opcodes.h"

namespace varlo {

inline constexpr int DEFAULT_NONE = 255;
inline constexpr int DEFAULT_THIS_OBJECT = 254;  // any other default is a number

// A name by which LPC code calls an efun.
struct keyword_t {
    const char* word;
    int token;  // the opcode; for an alias, its target's
    int min_args;
    int max_args;  // -1 for any number
    int ret_type;
    int arg_index;  // where its lists begin in efun_arg_types
    int Default;    // for the last required argument
};

// Sorted by name, those that begin with "_" first.
extern const std::span<const keyword_t> predefs;
// For each parameter of a row in turn, the type words that it accepts and then a 0.
extern const std::span<const int> efun_arg_types;

// Whether the row was written with a "_" that its word lacks here. LPC code cannot name such a row.
bool is_internal_efun(int row);

// The rows of predefs that the grammar calls on its own account.
extern const int arrow_efun;
extern const int evaluate_efun;
extern const int this_efun;
extern const int to_int_efun;
extern const int to_float_efun;
extern const int new_efun;

struct instr_t {
    int16_t max_arg;
    int16_t min_arg;
    uint16_t type[4];  // the T_* kinds that the first four arguments may have
    int16_t Default;
    int16_t ret_type;
    const char* name;  // null for some base instructions
    int arg_index;
    Operands operands;
};

extern const std::array<instr_t, NUM_OPCODES> instrs;

// The name without a leading "_". For an opcode that has none, a text valid until the next call.
const char* query_instr_name(int opcode);

}  // namespace varlo
