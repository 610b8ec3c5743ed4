// dump_prog(): a compiled program's tables as a text file, for people to read.

#include "base/bytes.h"
#include "base/regular_files.h"
#include "driver/paths.h"
#include "efuns/efunctions.h"
#include "packages/develop/disassembler.h"

namespace varlo {
namespace {

// These are bits of the flags argument and can be combined: 3 asks for both sections, 0 for the
// tables alone.
constexpr int DUMP_CODE = 1;
constexpr int DUMP_LINE_NUMBERS = 2;
constexpr int BYTES_IN_ROW = 16;
constexpr size_t SHOWN_STRING_LENGTH = 32;

void dump_inherits(FILE* out, const program_t* prog) {
    std::fputs(
        "INHERITS:\n"
        "\tname                    fio    vio\n"
        "\t----------------        ---    ---\n",
        out);
    for (const inherit_t& inherit : prog->inherits()) {
        std::fprintf(out, "\t%-20s  %5d  %5d\n", inherit.prog->name, inherit.function_index_offset,
                     inherit.variable_index_offset);
    }
}

void dump_bytes(FILE* out, const program_t* prog) {
    std::fputs("PROGRAM:", out);
    for (int offset = 0; offset < prog->program_size; ++offset) {
        // A new row starts at each multiple of 16, headed by its offset in hexadecimal, while the
        // bytes themselves are decimal. A program of 20 bytes has rows 0000 and 0010.
        if (offset % BYTES_IN_ROW == 0) std::fprintf(out, "\n\t%04x: ", offset);
        std::fprintf(out, "%02d ", prog->program[offset]);
    }
    std::fputc('\n', out);
}

void dump_function(FILE* out, program_t* prog, int index) {
    const int meant = resolve_alias(prog, index);
    // An alias is shown with the flags of the function it stands for. Its own alias bit is added,
    // since the resolved entry would not tell that this index is an alias.
    const int flags = prog->function_flags[meant] | (prog->function_flags[index] & FUNC_ALIAS);
    const auto letter = [&](int bit, char shown) { return flags & bit ? shown : '-'; };
    // Each flag has a fixed place, with '-' when it is not set: an inherited function with strict
    // types shows "i-s----". The final zero makes the array a string for %s.
    const char letters[] = {letter(FUNC_INHERITED, 'i'),    letter(FUNC_UNDEFINED, 'u'),
                            letter(FUNC_STRICT_TYPES, 's'), letter(FUNC_PROTOTYPE, 'p'),
                            letter(FUNC_ALIAS, 'a'),        letter(FUNC_VARARGS_ARRAY, 'V'),
                            letter(DECL_VARARGS, 'v'),      '\0'};

    const function_t* function = find_func_entry(prog, index);
    if (flags & FUNC_INHERITED) {
        // This must stay a reference into prog->inherit, because the subtraction below turns its
        // address into the index of the inherit.
        const inherit_t& inherit = inherit_of_function(prog, meant);
        // For an inherited function the last number is its index within the inherited program:
        // index 12 under a function_index_offset of 10 is shown as 2.
        std::fprintf(out, "%4d: %-20s  %5td  %7s %5d\n", index, function->name,
                     &inherit - prog->inherit, letters, meant - inherit.function_index_offset);
    } else {
        // The program's own functions are numbered from last_inherited, so with 10 there, index 12
        // is shown as 2. The counts of locals and arguments appear in this branch alone.
        std::fprintf(out, "%4d: %-20s  %5d  %7s      %7d   %5d\n", index, function->name,
                     meant - prog->last_inherited, letters, function->num_local, function->num_arg);
    }
}

void dump_functions(FILE* out, program_t* prog) {
    std::fputs(
        "FUNCTIONS:\n"
        "      name                  offset  flags  fio  # locals  # args\n"
        "      --------------------- ------ ------- ---  --------  ------\n",
        out);
    for (int index = 0; index < prog->num_functions(); ++index) dump_function(out, prog, index);
}

void dump_variables(FILE* out, const program_t* prog) {
    std::fputs("VARIABLES:\n", out);
    for (int i = 0; i < prog->num_variables_defined; ++i) {
        std::fprintf(out, "%4d: %-12s\n", i, prog->variable_table[i]);
    }
}

void dump_strings(FILE* out, const program_t* prog) {
    std::fputs("STRINGS:\n", out);
    for (int slot = 0; slot < prog->num_strings; ++slot) {
        std::fprintf(out, "%4d: ", slot);
        // An empty slot still gets its numbered line, so the numbers remain the slots that the
        // code refers to.
        if (prog->strings[slot]) print_on_one_line(out, prog->strings[slot], SHOWN_STRING_LENGTH);
        std::fputc('\n', out);
    }
}

void dump_line_numbers(FILE* out, program_t* prog) {
    // The line numbers may not be in memory yet. If loading leaves file_info null, the dump says
    // so and ends normally, which keeps the sections already written.
    if (!prog->file_info) load_line_numbers(prog);
    if (!prog->file_info) {
        std::fputs("Failed to load line numbers\n", out);
        return;
    }
    std::fputs("\nabsolute line -> (file, line) table:\n", out);
    for (const file_run_t& run : prog->file_info->runs()) {
        // File ids start at 1, so id 1 names strings[0].
        std::fprintf(out, "%u lines from %u [%s]\n", run.lines, run.file_id,
                     prog->strings[run.file_id - 1]);
    }
    std::fputs("\naddress -> absolute line table:\n", out);
    const std::span<const uint8_t> records = prog->file_info->records();
    int offset = 0;
    // A record is a byte with the size of a stretch of code, followed by its line number as two
    // bytes, high byte first. Addresses are not stored but summed up: sizes 10 and 4 give the
    // ranges 0-9 and a-d. An incomplete record at the end is not read.
    for (size_t i = 0; i + LINE_RECORD_SIZE <= records.size(); i += LINE_RECORD_SIZE) {
        const int size = records[i];
        std::fprintf(out, "%4x-%4x: %i\n", offset, offset + size - 1, load_be16(&records[i + 1]));
        offset += size;
    }
}

void dump_program(FILE* out, program_t* prog, int flags) {
    std::fprintf(out, "NAME: /%s\n", prog->name);
    dump_inherits(out, prog);
    dump_bytes(out, prog);
    dump_functions(out, prog);
    dump_variables(out, prog);
    dump_strings(out, prog);
    if (flags & DUMP_CODE) {
        std::fputs("\n;;;  *** Disassembly ***\n", out);
        disassemble(out, prog);
    }
    if (flags & DUMP_LINE_NUMBERS) {
        std::fputs("\n;;;  *** Line Number Info ***\n", out);
        dump_line_numbers(out, prog);
    }
}

void dump_prog(program_t* prog, const char* file, int flags) {
    const char* path = check_valid_path(file, current_object, "dumpallobj", Access::write);
    if (!path) error("Invalid path '%s' for writing.\n", file);
    FILE* out = fopen_regular_file(path, "w");
    if (!out) error("Unable to open '/%s' for writing.\n", path);

    dump_program(out, prog, flags);
    // The stream's error state has to be read before fclose() ends the stream. fclose() writes out
    // what is still buffered and can fail by itself, so its result counts too. It stands first in
    // the condition so that the file is closed even after an earlier failure.
    const bool failed = std::ferror(out);
    if (std::fclose(out) != 0 || failed) error("Unable to write '/%s'.\n", path);
}

}  // namespace

void f_dump_prog() {
    const auto args = efun_arguments();
    // An optional argument that is missing or of another type gets its default, independently of
    // the other one.
    const int flags = args.size() > 1 && args[1].type == T_NUMBER ? args[1].u.number : 0;
    const char* file =
        args.size() > 2 && args[2].type == T_STRING ? args[2].u.string : "/PROG_DUMP";
    program_t* prog = args[0].u.ob->prog;
    if (!prog) error("No program for object.\n");

    // The master may swap the object out while it is asked about the file.
    check_stack_room(1);
    // From here on the local pointer is used, not ob->prog, and this reference keeps the program
    // alive behind it. The handler gives the reference back, also when dump_prog() leaves through
    // error(). It takes the stack slot that was checked for above.
    reference_prog(prog, "dump_prog");
    cleanup_t let_go{[&] { free_prog(prog); }};
    push_error_handler(let_go);
    dump_prog(prog, file, flags);
    efun_return(args);
}

}  // namespace varlo
