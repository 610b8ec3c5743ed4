// Everything that compiler/ calls in the folders above it. Those that ask the master run LPC code,
// under a recovery point of their own: none of these raises.
#pragma once

namespace varlo {

struct function_t;
struct object_t;
struct program_t;

// The loaded object of this name with its program in memory, or null. It loads nothing.
object_t* find_object2(const char* name);

// Null when there is no simulated-efun object.
program_t* simul_efun_program();
// Null when the number is not in use, or its function went with a reload.
const function_t* simul_efun_function(int number);

// The master's valid_override(), for an efun:: in a file that is being compiled.
bool master_allows_override(const char* file, const char* efun, const char* main_file);

// Hands a compile error or warning to the master, with the context after it ("\n" for none).
void smart_log(const char* file, int line, const char* message, bool is_warning,
               const char* context);
void add_errors_for_file(const char* file, int count);

// Whether a path stays inside the mudlib.
bool legal_path(const char* path);

bool swap_line_numbers(program_t* prog);
void load_line_numbers(program_t* prog);
void remove_line_swap(program_t* prog);

}  // namespace varlo
