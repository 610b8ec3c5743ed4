/*
 * Appends instructions, operands and line records to the blocks of the program being compiled.
 * write_push() gathers neighbouring small pushes into one F_PUSH; ins_opcode() and jump_target()
 * close that run, while the functions for operands leave it alone. Line records lag behind the
 * code: switch_to_line() writes those of the line it leaves, and end_code() writes the last.
 * begin_code() has to come first, because the run and the line state are shared by the whole file.
 */
#include "compiler/code_writer.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "base/bytes.h"
#include "base/errors.h"
#include "compiler/lex.h"

namespace varlo {

namespace {

constexpr int MAX_PUSH_RUN = UINT8_MAX;

// The open run of pushes. While it has one push, that stands as an ordinary instruction.
struct push_run_t {
    // Zero when no run is open.
    int count;
    int start;
    // Kind and value in one byte, kept because the ordinary instruction may have another form:
    // F_CONST0 has no operand.
    uint8_t first_push;
} run;

int line_being_generated = 0;
// The code below this offset has its line records.
int last_size_generated = 0;

void end_pushes() {
    // The count belongs in the byte after F_PUSH, where initialize_push() left a 0. A run of one
    // has no such byte.
    if (run.count > 1) mem_block<CB_CODE>[run.start + 1] = run.count;
    run.count = 0;
}

void write_single_push(PushKind kind, int value) {
    if (kind == PUSH_NUMBER && value <= 1) return ins_opcode(value == 0 ? F_CONST0 : F_CONST1);
    if (kind == PUSH_STRING && value > UINT8_MAX) {
        ins_opcode(F_STRING);
        return ins_short(value);
    }
    switch (kind) {
        case PUSH_STRING: ins_opcode(F_SHORT_STRING); break;
        case PUSH_NUMBER: ins_opcode(F_BYTE); break;
        case PUSH_GLOBAL: ins_opcode(F_GLOBAL); break;
        case PUSH_LOCAL: ins_opcode(F_LOCAL); break;
    }
    ins_byte(value);
}

// Writes the run's only push again, as the start of an F_PUSH.
void initialize_push() {
    mem_block<CB_CODE>.truncate(run.start);
    // Written with ins_byte(), because ins_opcode() would end the run that is being extended.
    ins_byte(F_PUSH);
    ins_byte(0);
    ins_byte(run.first_push);
}

void record_pending_code() {
    while (last_size_generated < code_offset()) {
        // A record's count is a single byte, so 600 bytes of one line become records of 255, 255
        // and 90.
        const int count = std::min<int>(code_offset() - last_size_generated, UINT8_MAX);
        uint8_t* record = mem_block<CB_LINE_NUMBERS>.extend(LINE_RECORD_SIZE);
        record[0] = count;
        store_be16(record + 1, line_being_generated);
        last_size_generated += count;
    }
}

}  // namespace

void begin_code() {
    run = {};
    line_being_generated = last_size_generated = 0;
}

void end_code() {
    record_pending_code();
    save_file_info(current_file_id, current_line - current_line_saved);
    current_line_saved = current_line;
}

void switch_to_line(int line) {
    if (line == line_being_generated) return;
    // This must happen before the line changes, or the bytes already written would be recorded
    // under the new line.
    record_pending_code();
    line_being_generated = line;
}

void code_error(const char* format, ...) {
    char message[MAX_MESSAGE_SIZE];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(message, sizeof message, format, arguments);
    va_end(arguments);
    yyerror_at(line_being_generated, message);
}

void ins_opcode(int opcode) {
    end_pushes();
    ins_byte(opcode);
}

void ins_byte(int value) {
    mem_block<CB_CODE>.push_back(value);
}

void ins_short(int value) {
    store_be16(mem_block<CB_CODE>.extend(sizeof(uint16_t)), value);
}

void ins_int(int value) {
    store_be32(mem_block<CB_CODE>.extend(sizeof(uint32_t)), value);
}

void ins_real(float value) {
    ins_int(std::bit_cast<int>(value));
}

void ins_rel_short(int distance) {
    if (distance > UINT16_MAX) {
        yyerrorf("branch limit exceeded in switch table, near line %i", line_being_generated);
    }
    ins_short(distance);
}

int jump_target() {
    end_pushes();
    return code_offset();
}

void write_push(PushKind kind, int value) {
    // Such a value cannot share a byte with its kind. The ordinary instruction also ends an open
    // run, through ins_opcode().
    if (value > PUSH_VALUE_MASK) return write_single_push(kind, value);
    if (run.count == 0) {
        const int start = code_offset();
        write_single_push(kind, value);
        // Set only after the push is written, since ins_opcode() has just reset the count.
        run = {1, start, static_cast<uint8_t>(kind | value)};
        return;
    }
    if (run.count == 1) initialize_push();
    ins_byte(kind | value);
    // The count must fit its byte, so the 255th push closes the run and the next one starts
    // afresh.
    if (++run.count == MAX_PUSH_RUN) end_pushes();
}

void write_number(int number) {
    if (number >= 0 && number <= UINT8_MAX) {
        write_push(PUSH_NUMBER, number);
    } else if (number < 0 && number >= -UINT8_MAX) {
        // The operand is the magnitude: -5 is stored as 5. -256 does not fit and takes
        // F_SHORT_INT.
        ins_opcode(F_NBYTE);
        ins_byte(-number);
    } else if (number >= INT16_MIN && number <= INT16_MAX) {
        ins_opcode(F_SHORT_INT);
        ins_short(number);
    } else {
        ins_opcode(F_NUMBER);
        ins_int(number);
    }
}

int reserve_word() {
    const int offset = code_offset();
    ins_short(0);
    return offset;
}

void upd_short(int offset, int value, const char* construct) {
    if (offset > code_offset()) {
        fatal("patch offset %x larger than current program size %x.\n", offset, code_offset());
    }
    if (value > UINT16_MAX) {
        yyerrorf("branch limit exceeded in %s, near line %i", construct, line_being_generated);
    }
    store_be16(&mem_block<CB_CODE>[offset], value);
}

int forward_branch(int opcode) {
    ins_opcode(opcode);
    return reserve_word();
}

void land_branch(int operand, const char* construct) {
    // The distance counts from the operand, not from the next instruction: an operand at 10 that
    // lands at 25 gets 15. jump_target() ends the run, so that no push after the target joins one
    // before it.
    upd_short(operand, jump_target() - operand, construct);
}

void ins_backward_offset(int target) {
    // Also counted from the operand, as the offset is read before the word is written: at 100, a
    // target of 40 gives 60.
    ins_short(code_offset() - target);
}

}  // namespace varlo
