// One compile, from an open file to a program: its entry point, its messages, and the tables that
// become the program's. Only one runs at a time, and nothing raises an LPC error through it.
#pragma once

#include "compiler/program.h"
#include "compiler/trees.h"
#include "values/growing_array.h"

namespace varlo {

// Null after an error, or when the file inherits one that is not loaded: inherit_file then names
// it, and the caller frees and clears that. Raises only when a compile is running already. The
// caller closes fd.
program_t* compile_file(int fd, const char* name);
inline char* inherit_file = nullptr;  // from int_alloc_cstring()

// The grammar, from a clean state.
void parse_source_file();

inline constexpr int MAX_MESSAGE_SIZE = 256;  // the terminator included
inline int num_parse_error = 0;
void yyerror(const char* message);
void yywarn(const char* message);
// The same with a format. The message is cut to 255 characters.
[[gnu::format(printf, 1, 2)]] void yyerrorf(const char* format, ...);
[[gnu::format(printf, 1, 2)]] void yywarnf(const char* format, ...);

// The function definitions, and the code of the global initialisers.
enum { TREE_MAIN, TREE_INIT };
inline parse_node_t* comp_trees[2] = {};

// The return type of the function being compiled if its code is type checked, and otherwise 0.
inline int exact_types = 0;
// From the last line of the form "private:".
inline int global_modifiers = 0;
// The file has defined a global, so it can inherit no more.
inline bool var_defined = false;

// A function that the file can call by name. An identifier's function_num is its index.
struct compiler_temp_t {
    int flags;
    int offset;                 // inherited: through which inherit
    int function_index_offset;  // inherited: its runtime index in that program
    program_t* prog;            // inherited: where it is defined. Null for the file's own.
    union {
        int index;         // own: in CB_FUNCTIONS
        function_t* func;  // inherited
    } u;
};

// A definition that lost its name to another. Its runtime index will lead to the other's.
struct alias_t {
    compiler_temp_t replaced;
    int definition;
};

struct variable_t {
    const char* name;
    int type;
};

enum CompileBlock {
    CB_CODE,
    CB_FUNCTIONS,  // the file's own, in the order of their first declaration
    CB_STRINGS,
    CB_VAR_NAMES,  // of the file's own globals
    CB_VAR_TYPES,
    CB_LINE_NUMBERS,
    CB_FILE_INFO,
    CB_INHERITS,  // each holds a reference to its program
    CB_CLASS_DEFS,
    CB_CLASS_MEMBERS,
    CB_ARG_TYPES,
    CB_ARG_INDEX,  // for each of CB_FUNCTIONS, its place in CB_ARG_TYPES or -1
    CB_CASES,      // the labels of the switches that are open
    CB_FUNCTION_DEFS,
    CB_ALL_VARIABLES,  // by runtime index
    CB_ALIASES,
};

template <class Item>
struct mem_block_t : growing_array_t<Item> {
    constexpr mem_block_t() : growing_array_t<Item>(TAG_COMPILER, "insert_in_mem_block") {}
};

// mem_block<CB_STRINGS>[slot], and so on: each block is an array of its own type.
template <CompileBlock>
inline constexpr bool mem_block = false;
// clang-format off
template <> inline mem_block_t<uint8_t>              mem_block<CB_CODE>{};
template <> inline mem_block_t<function_t>           mem_block<CB_FUNCTIONS>{};
template <> inline mem_block_t<const char*>          mem_block<CB_STRINGS>{};
template <> inline mem_block_t<const char*>          mem_block<CB_VAR_NAMES>{};
template <> inline mem_block_t<uint16_t>             mem_block<CB_VAR_TYPES>{};
template <> inline mem_block_t<uint8_t>              mem_block<CB_LINE_NUMBERS>{};
template <> inline mem_block_t<file_run_t>           mem_block<CB_FILE_INFO>{};
template <> inline mem_block_t<inherit_t>            mem_block<CB_INHERITS>{};
template <> inline mem_block_t<class_def_t>          mem_block<CB_CLASS_DEFS>{};
template <> inline mem_block_t<class_member_entry_t> mem_block<CB_CLASS_MEMBERS>{};
template <> inline mem_block_t<uint16_t>             mem_block<CB_ARG_TYPES>{};
template <> inline mem_block_t<int>                  mem_block<CB_ARG_INDEX>{};
template <> inline mem_block_t<parse_node_t*>        mem_block<CB_CASES>{};
template <> inline mem_block_t<compiler_temp_t>      mem_block<CB_FUNCTION_DEFS>{};
template <> inline mem_block_t<variable_t>           mem_block<CB_ALL_VARIABLES>{};
template <> inline mem_block_t<alias_t>              mem_block<CB_ALIASES>{};
// clang-format on

inline function_t& function_of(const compiler_temp_t& definition) {
    return definition.prog ? *definition.u.func : mem_block<CB_FUNCTIONS>[definition.u.index];
}

// The slot of a text in the program's string table. Each call counts one use of it.
int store_prog_string(const char* text);
void free_prog_string(int slot);
void release_prog_strings();

// The id of a source file, for the line numbers.
int add_program_file(const char* name);
// The next so many absolute lines came from that file.
void save_file_info(int file_id, int lines);

struct source_place_t {
    const char* file;
    int line;
};
// Where an absolute line of this compile was written.
source_place_t find_source_place(int absolute_line);
// An error that is found after the tokenizer has gone on from its line.
void yyerror_at(int absolute_line, const char* message);
// For every count that outgrows its field. It adds nothing to a compile that has failed already.
void program_too_large();

}  // namespace varlo
