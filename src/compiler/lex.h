// The tokenizer and the preprocessor, as the rest of the driver sees them. The tokens are declared
// in grammar.y.
#pragma once

#include <cstddef>

namespace varlo {

struct parse_node_t;

// Where the tokenizer stands. current_file is a shared string, and null between compiles.
inline const char* current_file = nullptr;
inline int current_file_id = 0;
inline int current_line = 0;
// current_line_base + current_line counts the lines of all files of the compile: the absolute line.
inline int current_line_base = 0;
// The lines of the current file that save_file_info() has been told of.
inline int current_line_saved = 0;
// The newlines read since the loader last cleared it.
inline int total_lines = 0;
// Once this is set, the input is at its end.
inline bool lex_fatal = false;

inline constexpr int PRAGMA_STRICT_TYPES = 1;
inline constexpr int PRAGMA_WARNINGS = 2;
inline constexpr int PRAGMA_SAVE_TYPES = 4;
inline constexpr int PRAGMA_OPTIMIZE = 16;
inline constexpr int PRAGMA_SHOW_ERROR_CONTEXT = 32;
inline int pragmas = 0;

// The caller sets current_file and current_file_id first, and closes fd afterwards.
void start_new_file(int fd);
void end_new_file();
int yylex();

const char* main_file_name();
// " before ..." and a newline, valid until the next call.
const char* show_error_context();
// A compile error that ends the input.
void lexerror(const char* message);
// Counts work, in characters read, against the limit of one compile. Without it a short file whose
// macros multiply each other would never end. False, with a fatal error, when it is used up.
bool charge_input(size_t amount);

// The value of a FUNC_REF_OPEN token, like the v of a NODE_FUNCTION, has a number above its byte of
// kind. The token's kinds are FP_LOCAL, FP_EFUN, FP_SIMUL and these two.
inline constexpr int FP_GLOBAL_VARIABLE = 6;
inline constexpr int FP_LOCAL_VARIABLE = 7;
inline constexpr int POINTER_KIND_BITS = 8;
inline constexpr int POINTER_KIND_MASK = 0xFF;

constexpr int pack_pointer(int number, int kind) {
    return number << POINTER_KIND_BITS | kind;
}

// A function pointer whose code is being parsed.
struct function_context_t {
    parse_node_t* values_list;  // the $( ) values so far
    int bindable;               // 0 or FP_NOT_BINDABLE
    int num_parameters;         // the highest $N so far, or ANONYMOUS_FUNCTION
    int num_locals;             // uses of the enclosing function's locals
    function_context_t* parent;
};
inline constexpr int ANONYMOUS_FUNCTION = -2;

inline function_context_t* current_function_context = nullptr;
void push_function_context();
// What is not bindable makes the context around it so too.
void pop_function_context();

// Start-up. A -D flag's text must live for ever.
void set_inc_list(const char* directories);
void add_command_line_define(const char* flag);
void add_predefines(int first_port);

void mark_all_defines();

}  // namespace varlo
