// Where the running code is: files, lines and the call stack. dump_trace() is in values/upcalls.h.
#pragma once

#include "interpreter/interpret.h"

namespace varlo {

struct source_location_t {
    const char* file;  // the program's name when it has no line numbers
    int line;
};

source_location_t get_explicit_line_number_info(const uint8_t* position, program_t* prog);
// Of the current instruction. There must be a current program.
source_location_t get_line_number_info();
// As a text, valid until the next call.
const char* get_line_number(const uint8_t* position, program_t* prog);

// For the debug levels "LPC" and "LPC_line": prints the place, and the source line, if it is new.
void show_lpc_line(const char* file, int line);

// Pushes an array with a mapping for each frame, the outermost first.
void push_svalue_trace();

}  // namespace varlo
