// Everything that interpreter/ needs of the folders above it.
#pragma once

#include <array>

#include "compiler/opcodes.h"
#include "values/lpc.h"

namespace varlo {

struct function_t;
struct outbuffer_t;

// The f_* functions, by opcode - EFUN_BASE.
extern void (*const efun_table[NUM_EFUNS])();

// The two instructions that fill variables. Each leaves its result under so many cells.
void f_sscanf(int num_lvalues);
void f_parse_command(int num_lvalues);

// Appends a value as %O prints it. This can call the master.
void svalue_to_string(const svalue_t* value, outbuffer_t* out, int indent = 0,
                      bool trailing = false, bool indented_already = false);

// The object of this name, loaded if need be, with its program in memory; or null.
object_t* find_object(const char* name);
// Runs ob's reset() if it is due.
void try_reset(object_t* ob);
void load_ob_from_swap(object_t* ob);
bool replace_program_pending(const object_t* ob);
// Whether the current object may see ob. This can call the master.
bool object_visible(object_t* ob);

// Tells the master and ends the process if a signal has asked for that. Otherwise it returns.
void act_on_fatal_signals();

// A function of the master or of the simulated-efun object.
struct function_lookup_info_t {
    function_t* func;  // null when there is none
    int index;         // the runtime index
};

// A simulated efun keeps its number for the life of the process, through reloads.
inline object_t* simul_efun_ob = nullptr;
inline function_lookup_info_t* simuls = nullptr;
inline int num_simul_efun = 0;

// A recovery point remembers the height of the stack of command givers, and restores it.
inline int command_giver_depth = 0;
void restore_command_giver();

}  // namespace varlo
