// A compiled program: one block with its code and tables, shared by an object, its clones and its
// heirs. The line numbers are a second block, which spends most of its time in the swap file.
//
// Functions and variables have runtime indexes: those of each inherited program in turn, and then
// the program's own.
#pragma once

#include <cstdint>
#include <span>

#include "compiler/types.h"

namespace varlo {

struct program_t;
struct resolved_function_t;

// A function's flag word has these beside its DECL_* bits.
inline constexpr int FUNC_INHERITED = 0x1;
inline constexpr int FUNC_UNDEFINED = 0x2;  // called, but never defined
inline constexpr int FUNC_STRICT_TYPES = 0x4;
inline constexpr int FUNC_PROTOTYPE = 0x8;       // declared, but never defined
inline constexpr int FUNC_VARARGS_ARRAY = 0x10;  // the last parameter collects the other arguments
inline constexpr int FUNC_NO_CODE = FUNC_UNDEFINED | FUNC_PROTOTYPE;
inline constexpr int FUNC_ALIAS = 0x8000;  // the other bits are the index that this one means

inline constexpr int MAX_PROGRAM_SIZE = UINT16_MAX;  // bytes of code
inline constexpr int MAX_FUNCTIONS = FUNC_ALIAS - 1;
inline constexpr const char* GLOBAL_INIT_NAME = "#global_init#";
inline constexpr uint16_t NO_ARGUMENT_TYPES = 0xFFFF;

struct function_t {
    const char* name;  // shared
    uint16_t type;
    uint8_t num_arg;
    uint8_t num_local;  // beyond the parameters
    uint16_t address;
};

struct inherit_t {
    program_t* prog;
    uint16_t function_index_offset;
    uint16_t variable_index_offset;
    uint16_t type_mod;
};

// The names of classes and members are slots of the program's string table.
struct class_def_t {
    uint16_t name;
    uint16_t size;
    uint16_t index;  // of its first member
};

struct class_member_entry_t {
    uint16_t name;
    uint16_t type;
};

// The next so many absolute lines came from one file.
struct file_run_t {
    uint32_t lines;
    uint32_t file_id;  // its name's slot in the string table, plus one
};

// The line-number block: this header, the runs, and then records that each give a count of code
// bytes and, as a big-endian word, their absolute line.
struct line_block_t {
    uint32_t total_size;
    uint32_t num_runs;
    file_run_t run[];

    std::span<const file_run_t> runs() const { return {run, num_runs}; }
    std::span<const uint8_t> records() const {
        return {reinterpret_cast<const uint8_t*>(run + num_runs),
                reinterpret_cast<const uint8_t*>(this) + total_size};
    }
};
inline constexpr int LINE_RECORD_SIZE = 3;

struct program_t {
    const char* name = nullptr;  // shared; with ".c" and without a leading "/"
    uint32_t ref = 0;            // objects, heirs and the apply cache
    uint32_t func_ref = 0;       // function pointers
    uint32_t extra_ref = 0;
    uint32_t extra_func_ref = 0;
    int total_size = 0;

    line_block_t* file_info = nullptr;  // null while it is swapped out
    int line_swap_index = -1;
    // The interpreter's shortcut from a runtime index to the code: a block of its own, made on
    // demand and freed with this one, also when this one goes to the swap file.
    resolved_function_t* resolved = nullptr;

    // These point into the block.
    uint8_t* program = nullptr;
    function_t* function_table = nullptr;  // by the address of the name; the initialiser last
    uint16_t* function_flags = nullptr;    // by runtime index
    uint16_t* argument_types = nullptr;    // only under #pragma save_types
    uint16_t* type_start = nullptr;        // for each function, its place in argument_types
    class_def_t* classes = nullptr;
    class_member_entry_t* class_members = nullptr;
    const char** strings = nullptr;  // shared; a slot can be null
    const char** variable_table = nullptr;
    uint16_t* variable_types = nullptr;
    inherit_t* inherit = nullptr;

    uint16_t program_size = 0;
    uint16_t last_inherited = 0;  // the runtime index of the first own function
    uint16_t num_functions_defined = 0;
    uint16_t heart_beat = 0;  // the runtime index of heart_beat() plus one, or 0
    uint16_t num_classes = 0;
    uint16_t num_strings = 0;
    uint16_t num_variables_total = 0;
    uint16_t num_variables_defined = 0;
    uint16_t num_inherited = 0;
    // The compiler keeps these two small, so that a recursion over the ancestors is safe and quick.
    uint16_t inherit_depth = 0;
    uint16_t num_ancestors = 0;  // each as often as it is inherited

    int num_functions() const { return last_inherited + num_functions_defined; }
    std::span<function_t> own_functions() const { return {function_table, num_functions_defined}; }
    std::span<inherit_t> inherits() const { return {inherit, num_inherited}; }
    bool has_initialiser() const {
        return num_functions_defined > 0 && own_functions().back().name[0] == '#';
    }
    // The initialiser has no runtime index in an heir.
    int num_heritable_functions() const { return num_functions() - has_initialiser(); }
};

inline int64_t total_num_prog_blocks = 0;
inline int64_t total_prog_block_size = 0;

void reference_prog(program_t* prog, const char* from);
// The swap file, whose copy keeps the strings and the parents, passes false.
void free_prog(program_t* prog, bool free_sub_strings = true);
void deallocate_program(program_t* prog);

// Where a function's code is, and where that program lies within the one that was asked.
struct function_location_t {
    program_t* prog;
    int table_index;
    int function_index_offset;
    int variable_index_offset;

    function_t& entry() const { return prog->function_table[table_index]; }
    int flags() const { return prog->function_flags[prog->last_inherited + table_index]; }
};

inline int resolve_alias(const program_t* prog, int index) {
    const int flags = prog->function_flags[index];
    return flags & FUNC_ALIAS ? flags & ~FUNC_ALIAS : index;
}

// All of these take runtime indexes.
const inherit_t& inherit_of_function(const program_t* prog, int index);
function_location_t locate_function(program_t* prog, int index);
inline function_t* find_func_entry(program_t* prog, int index) {
    return &locate_function(prog, index).entry();
}
inline const char* function_name(program_t* prog, int index) {
    return find_func_entry(prog, index)->name;
}
const char* variable_name(const program_t* prog, int index);

// The place in function_table of the own function with this shared name, or -1.
int find_own_function(const program_t* prog, const char* name);

struct source_line_t {
    int file_id;
    int line;
};
source_line_t translate_absolute_line(int absolute_line, std::span<const file_run_t> runs);

void mark_program(const program_t* prog);

}  // namespace varlo
