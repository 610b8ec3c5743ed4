// Neither a program nor its line numbers ever change, so each is written once. Its record stays
// valid after it has been read back, and swapping it out again only frees the memory.

#include "driver/swap.h"

#include <cinttypes>
#include <utility>

#include "base/errors.h"
#include "base/settings.h"
#include "compiler/program.h"
#include "driver/master.h"
#include "driver/object.h"
#include "driver/swap_file.h"
#include "values/outbuffer.h"

namespace varlo {
namespace {

// Programs that are out of memory now, not the number of swaps made, as load_ob_from_swap() counts
// down again.
int64_t num_swapped = 0;
int64_t line_num_bytes_swapped = 0;
// Covers programs and line numbers together. It measures memory saved and not the size of the
// file, where records stay after they are read back.
int64_t total_bytes_swapped = 0;

// A time of zero or less turns off swapping for programs and line numbers alike.
bool swapping_is_on() {
    return setting(Setting::time_to_swap) > 0;
}

std::span<const std::byte> bytes_at(const void* start, size_t size) {
    return {static_cast<const std::byte*>(start), size};
}

// Makes the pointers into a program's block relative to another address. A null one stays null.
void relocate(program_t* prog, uintptr_t from, uintptr_t to) {
    // A block at 0x1000 with a table at 0x1040 is stored with the offset 0x40. Read back at
    // 0x5000, the table is at 0x5040. Null can stay null without ambiguity, because offset 0 is
    // the program's own header and cannot be a table.
    const auto move = [=]<class Table>(Table*& table) {
        if (table) table = reinterpret_cast<Table*>(reinterpret_cast<uintptr_t>(table) - from + to);
    };
    move(prog->program);
    move(prog->function_table);
    move(prog->function_flags);
    move(prog->argument_types);
    move(prog->type_start);
    move(prog->classes);
    move(prog->class_members);
    move(prog->strings);
    move(prog->variable_table);
    move(prog->variable_types);
    move(prog->inherit);
}

void trace_tables(const char* step, const program_t* prog) {
    const void* tables[] = {prog->program,        prog->function_table, prog->strings,
                            prog->variable_table, prog->inherit,        prog->argument_types,
                            prog->type_start};
    trace(DEBUG_D_FLAG, "%s: %p %p %p %p %p %p %p\n", step, tables[0], tables[1], tables[2],
          tables[3], tables[4], tables[5], tables[6]);
}

int write_program(const program_t* prog) {
    // The pointers are changed in a copy of the header, so the program in memory remains usable if
    // the write fails. The tables behind the header are written straight from the block.
    program_t header = *prog;
    // relocate() does not adjust this pointer, so the record must not carry its present value.
    header.resolved = nullptr;
    relocate(&header, reinterpret_cast<uintptr_t>(prog), 0);
    return write_swap_record(bytes_at(&header, sizeof header),
                             bytes_at(prog, prog->total_size).subspan(sizeof header));
}

// Null means that the program may go. Another reference to the program, such as that of an
// inheriting one, would be left pointing at freed memory.
const char* reason_to_stay(const object_t* ob) {
    if (ob->flags & (O_HEART_BEAT | O_CLONE)) return "heart beat or cloned";
    if (ob->prog->ref > 1 || ob->interactive) {
        return "inherited or interactive or in apply_low() cache";
    }
    return ob->prog->func_ref ? "referenced by functions" : nullptr;
}

}  // namespace

bool swap(object_t* ob) {
    if (ob == simul_efun_ob || ob == master_ob) return false;
    if (ob->flags & (O_DESTRUCTED | O_SWAPPED)) return false;
    trace(DEBUG_D_FLAG, "Swap object /%s (ref %d)", ob->name, ob->ref);

    program_t* prog = ob->prog;
    // Line numbers go first, and stay out even when the program itself is kept. A false result
    // therefore does not mean that nothing was freed.
    swap_line_numbers(prog);
    if (const char* reason = reason_to_stay(ob)) {
        trace(DEBUG_D_FLAG, "  object not swapped - %s.", reason);
        return false;
    }
    // The record must not point at line numbers in memory, which could be gone when it is read.
    if (!swapping_is_on() || prog->file_info) return false;

    trace_tables("locate_out", prog);
    // An object that was swapped before still has its record, and skips the write.
    if (ob->swap_num == NO_SWAP_RECORD) ob->swap_num = write_program(prog);
    // When the write fails the object keeps its program and is not marked as swapped.
    if (ob->swap_num == NO_SWAP_RECORD) return false;

    ++num_swapped;
    total_bytes_swapped += prog->total_size;
    // The record still holds pointers to the strings and parents, so their references must outlive
    // the block. That is what the false is for.
    free_prog(std::exchange(ob->prog, nullptr), false);
    ob->flags |= O_SWAPPED;
    return true;
}

// Calling this for an object without a record ends the driver. The record number is kept, so that
// the next swap() need not write again.
void load_ob_from_swap(object_t* ob) {
    if (ob->swap_num == NO_SWAP_RECORD) fatal("Loading not swapped object.\n");
    trace(DEBUG_D_FLAG, "Unswap object /%s (ref %d)", ob->name, ob->ref);

    auto* prog = static_cast<program_t*>(read_swap_record(ob->swap_num, TAG_PROGRAM));
    // The stored pointers are offsets from 0, and become addresses within the new block.
    relocate(prog, 0, reinterpret_cast<uintptr_t>(prog));
    trace_tables("locate_in", prog);
    ob->prog = prog;
    ob->flags &= ~O_SWAPPED;

    --num_swapped;
    total_bytes_swapped -= prog->total_size;
    ++total_num_prog_blocks;
    total_prog_block_size += prog->total_size;
}

void remove_swap_file(object_t* ob) {
    if (ob->swap_num == NO_SWAP_RECORD) return;
    // Freeing a record takes its size, which is known from the program. A swapped program is
    // therefore brought back first, which also saves it from being lost with its record.
    const int size = loaded_program(ob)->total_size;
    free_swap_record(std::exchange(ob->swap_num, NO_SWAP_RECORD), size);
}

bool swap_line_numbers(program_t* prog) {
    if (!prog || !prog->file_info || !swapping_is_on()) return false;
    trace(DEBUG_D_FLAG, "Swap line numbers for /%s", prog->name);

    const uint32_t size = prog->file_info->total_size;
    // A reference, so the new record number is stored in the program itself.
    int& record = prog->line_swap_index;
    if (record == NO_SWAP_RECORD) record = write_swap_record(bytes_at(prog->file_info, size));
    // The line numbers stay in memory if they could not be written.
    if (record == NO_SWAP_RECORD) return false;

    line_num_bytes_swapped += size;
    total_bytes_swapped += size;
    debugfree(std::exchange(prog->file_info, nullptr));
    return true;
}

// Does nothing if the line numbers are in memory or were never written. The record remains, and a
// later swap only has to free the block.
void load_line_numbers(program_t* prog) {
    if (prog->file_info || prog->line_swap_index == NO_SWAP_RECORD) return;
    trace(DEBUG_D_FLAG, "Unswap line numbers for /%s\n", prog->name);

    prog->file_info =
        static_cast<line_block_t*>(read_swap_record(prog->line_swap_index, TAG_LINE_NUMBERS));
    line_num_bytes_swapped -= prog->file_info->total_size;
    total_bytes_swapped -= prog->file_info->total_size;
}

void remove_line_swap(program_t* prog) {
    if (prog->line_swap_index == NO_SWAP_RECORD) return;
    // The size of the record is taken from the block, so the block must be in memory. Loading it
    // also keeps the line numbers once their record is given up.
    load_line_numbers(prog);
    free_swap_record(std::exchange(prog->line_swap_index, NO_SWAP_RECORD),
                     static_cast<int>(prog->file_info->total_size));
}

void print_swap_stats(outbuffer_t* out) {
    outbuf_add(out, "Swap information:\n");
    outbuf_add(out, "-------------------------\n");
    outbuf_addv(out, "Progs swapped:       %10" PRId64 "\n", num_swapped);
    outbuf_addv(out, "Linenum bytes:       %10" PRId64 "\n", line_num_bytes_swapped);
    outbuf_addv(out, "Total bytes swapped: %10" PRId64 "\n", total_bytes_swapped);
    print_swap_file_stats(out);
}

}  // namespace varlo
