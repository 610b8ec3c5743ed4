// The bytes of the program being compiled: instructions and operands, runs of small pushes,
// branches, and the record of which line each byte came from. Places in the code are offsets,
// since the block moves as it grows.
#pragma once

#include "compiler/compiler.h"
#include "compiler/opcodes.h"

namespace varlo {

void begin_code();
void end_code();

inline int code_offset() {
    return mem_block<CB_CODE>.size();
}

// The code from here on belongs to this absolute line.
void switch_to_line(int line);
// An error about the code that is being written.
[[gnu::format(printf, 1, 2)]] void code_error(const char* format, ...);

void ins_opcode(int opcode);
void ins_byte(int value);
void ins_short(int value);
void ins_int(int value);
void ins_real(float value);
// A word of a switch table.
void ins_rel_short(int distance);

// Pushes that follow each other share one instruction, so a place that code jumps to must first end
// the run. This does so, and returns the place.
int jump_target();
void write_push(PushKind kind, int value);
void write_number(int number);

// A word to be filled in later. Returns where it is.
int reserve_word();
// The construct is named in the error about a value that does not fit.
void upd_short(int offset, int value, const char* construct);

// Returns the place of the branch's operand, for land_branch() to aim at the end of the code.
int forward_branch(int opcode);
void land_branch(int operand, const char* construct);
void ins_backward_offset(int target);

}  // namespace varlo
