// The bytecode. An instruction is one byte and then its operands, big-endian and not aligned. A
// program has fewer than 65536 bytes of code, so every offset fits an unsigned word.
//
// LPC code can see the bytecode through eval_cost(), opcprof() and dump_prog().
#pragma once

#include <cstdint>

namespace varlo {

enum Opcode : int {
#define OPCODE(name, display_name, operands) name,
#include "compiler/opcodes.def"

    EFUN_BASE,
    LAST_BASE_OPCODE = EFUN_BASE - 1,
#define EFUN(name, signature, summary) EFUN_##name,
#define ALIAS(name, target, signature, summary)
#include "compiler/efuns.def"
    NUM_OPCODES,

    // An efun below this takes exactly one argument and is its own opcode. The others follow a
    // prefix.
    ONEARG_MAX = EFUN__call_other,
};

inline constexpr int NUM_EFUNS = NUM_OPCODES - EFUN_BASE;
static_assert(EFUN_BASE == 120 && ONEARG_MAX == 225);

enum class Operands {
    none,
    byte,
    negated_byte,
    word,
    signed_word,
    number,            // 32 bits
    real,              // 32 bits
    local,             // byte: slot in the frame
    global,            // byte: variable of the running program
    class_index,       // byte
    depth,             // byte: cells below the top
    short_string,      // byte: slot in the string table
    string,            // word: slot in the string table
    forward,           // word: distance from this operand
    backward,          // word: distance back from this operand
    catch_end,         // as forward
    push_run,          // byte: count; then that many bytes, each a PushKind and a value
    efun,              // byte: opcode - ONEARG_MAX
    counted_efun,      // byte: arguments; byte: opcode - ONEARG_MAX
    foreach,           // byte: FOREACH_* flags; byte: variable; a second one with FOREACH_MAPPING
    loop_local,        // byte: local; byte: local; backward
    loop_number,       // byte: local; number; backward
    while_dec,         // byte: local; backward
    call,              // word: runtime function index; byte: arguments
    inherited_call,    // byte: inherit; word: runtime function index there; byte: arguments
    simul_call,        // word: simulated efun; byte: arguments
    switch_header,     // see SWITCH_* below
    function_pointer,  // byte: FP_* kind; then as described at the kind
};

// The top two bits of a byte in a push run. The other six are the value.
enum PushKind : uint8_t {
    PUSH_STRING = 0x00,
    PUSH_NUMBER = 0x40,
    PUSH_GLOBAL = 0x80,
    PUSH_LOCAL = 0xC0
};
inline constexpr uint8_t PUSH_KIND_MASK = 0xC0;
inline constexpr uint8_t PUSH_VALUE_MASK = 0x3F;

inline constexpr uint8_t FOREACH_KEY_GLOBAL = 0x1;
inline constexpr uint8_t FOREACH_VALUE_GLOBAL = 0x2;
inline constexpr uint8_t FOREACH_VALUE_REF = 0x4;  // never written
inline constexpr uint8_t FOREACH_MAPPING = 0x8;

// A switch has a type byte and three words, then its body, then its table. Every offset counts from
// the type byte.
inline constexpr int SWITCH_TABLE_START = 1;
inline constexpr int SWITCH_TABLE_END = 3;
inline constexpr int SWITCH_DEFAULT = 5;
inline constexpr int SWITCH_HEADER_SIZE = 7;

// A direct table is a target word for each key from the lowest up, and then the lowest key.
inline constexpr uint8_t SWITCH_DIRECT = 0xFE;
// The other tables are sorted rows of a 32-bit key and a target word. With k the whole part of
// log2(rows), the type is 0xF0 + k for numbers and 16 k + 0x0F for strings. The key of a string is
// its slot in the string table plus one, or 0 for "case 0"; those rows are sorted by the address of
// the shared string. A range is two rows, and the first has the target SWITCH_RANGE_START.
inline constexpr uint8_t SWITCH_NUMBER_TABLE = 0xF0;
inline constexpr uint8_t SWITCH_STRING_TABLE = 0x0F;
inline constexpr int SWITCH_ROW_SIZE = 6;
inline constexpr int SWITCH_RANGE_START = 1;

// The kinds of function pointer, with the operands that F_FUNCTION_CONSTRUCTOR has for each.
inline constexpr int FP_LOCAL = 2;       // word: runtime function index
inline constexpr int FP_EFUN = 3;        // word: opcode
inline constexpr int FP_SIMUL = 4;       // word: simulated efun
inline constexpr int FP_FUNCTIONAL = 5;  // byte: parameters; word: length; code
inline constexpr int FP_ANONYMOUS = 8;   // byte: parameters; byte: locals; word: length; code
inline constexpr int FP_MASK = 0x0F;
inline constexpr int FP_HAS_ARGUMENTS = 0x10;  // only in what functionp() returns
inline constexpr int FP_OWNER_DESTED = 0x20;   // likewise
inline constexpr int FP_NOT_BINDABLE = 0x40;  // the code reaches its owner's variables or functions

}  // namespace varlo
