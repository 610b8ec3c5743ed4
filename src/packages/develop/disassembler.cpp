/*
 * Writes a readable listing of a program's bytecode, with a heading before each function that has
 * code in it. The functions are sorted by address, and one cursor moves forward through the code,
 * shared by everything that decodes. Each instruction prints its address, takes its opcode and
 * then takes its operands according to the instruction table. A switch lists the code it encloses
 * through the same loop and then decodes its table. Since nothing marks where an instruction
 * starts, each decoder must take exactly the bytes its instruction has, or all that follows is
 * misread.
 */
#include "packages/develop/disassembler.h"

#include <algorithm>
#include <cstdarg>

#include "base/bytes.h"
#include "base/text.h"
#include "compiler/instructions.h"
#include "compiler/upcalls.h"
#include "values/growing_array.h"

namespace varlo {
namespace {

constexpr size_t SHOWN_STRING_LENGTH = 29;
// Indexed by a push byte divided by PUSH_NUMBER, so the order must follow that of the push kinds.
constexpr const char* PUSH_KIND_NAMES[] = {"string", "number", "global", "local"};

class disassembler_t {
public:
    disassembler_t(FILE* out, program_t* prog) : out_(out), prog_(prog) {}

    // Whole instructions are listed, so the cursor can end beyond the given address if an
    // instruction reaches across it.
    void list_up_to(int end) {
        while (position_ < end) list_instruction();
    }

private:
    [[gnu::format(printf, 2, 3)]] void print(const char* format, ...) {
        va_list arguments;
        va_start(arguments, format);
        std::vfprintf(out_, format, arguments);
        va_end(arguments);
    }

    // Moves the cursor on and returns the place where it was. Arguments of one call are evaluated
    // in no fixed order, so a single print() must not contain two takes.
    const uint8_t* take(int size) { return prog_->program + (position_ += size) - size; }
    int take_byte() { return *take(1); }
    // Words and numbers are stored with the high byte first: the bytes 01 02 are 258.
    int take_word() { return load_be16(take(2)); }
    int take_number() { return static_cast<int>(load_be32(take(4))); }

    void list_instruction() {
        print("%04x: ", position_);
        const int opcode = take_byte();
        switch (opcode) {
            case F_PLACEHOLDER: print("*** zero opcode ***"); break;
            // Returns at once, as a switch ends its own lines and the newline below would add an
            // empty one.
            case F_SWITCH: return list_switch();
            case F_PUSH: print_push_run(); break;
            case F_EFUN0:
            case F_EFUN1:
            case F_EFUN2:
            // The opcode itself carries the number of arguments, as its distance from F_EFUN0.
            case F_EFUN3: print_efun(opcode - F_EFUN0, false); break;
            // Here the count is a byte of its own, in front of the efun's number.
            case F_EFUNV: print_efun(take_byte(), true); break;
            default:
                print("%s ", query_instr_name(opcode));
                print_operands(instrs[opcode].operands);
        }
        print("\n");
    }

    // Also called by print_loop_test() for the second operand of a loop, so it prints no newline.
    void print_operands(Operands operands) {
        switch (operands) {
            case Operands::byte: return print("%d", take_byte());
            case Operands::negated_byte: return print("-%d", take_byte());
            case Operands::word: return print("%d", take_word());
            case Operands::signed_word: return print("%d", static_cast<int16_t>(take_word()));
            case Operands::number: return print("%d", take_number());
            case Operands::real: return print_real();
            case Operands::local: return print("LV%d", take_byte());
            case Operands::global: return print_global(take_byte());
            case Operands::class_index: return print_class(take_byte());
            case Operands::depth: return print_depth(take_byte());
            case Operands::short_string: return print_string(take_byte());
            case Operands::string: return print_string(take_word());
            case Operands::forward: return print_branch(1);
            case Operands::backward: return print_branch(-1);
            case Operands::catch_end: return print("%04x", take_word());
            case Operands::foreach: return print_foreach();
            case Operands::loop_local:
            case Operands::loop_number: return print_loop_test(operands);
            case Operands::while_dec: return print_while_dec();
            case Operands::call: return print_call();
            case Operands::inherited_call: return print_inherited_call();
            case Operands::simul_call: return print_simul_call();
            case Operands::function_pointer: return print_function_pointer();
            // The others belong to instructions that list_instruction() shows in its own way.
            case Operands::none:
            case Operands::push_run:
            case Operands::efun:
            case Operands::counted_efun:
            case Operands::switch_header: return;
        }
    }

    // A count comes first, then one byte for each value, with the kind in its upper part and the
    // index or number in the bits of PUSH_VALUE_MASK.
    void print_push_run() {
        print("push ");
        for (int left = take_byte(); left > 0; --left) {
            const int push = take_byte();
            print("%s %i%s", PUSH_KIND_NAMES[push / PUSH_NUMBER], push & PUSH_VALUE_MASK,
                  left > 1 ? ", " : "");
        }
    }

    // The efun's byte counts from ONEARG_MAX. The number of arguments is shown if it can vary, or
    // if the instruction stores it.
    void print_efun(int num_arg, bool always_show_count) {
        const int efun = ONEARG_MAX + take_byte();
        print("%s ", query_instr_name(efun));
        if (always_show_count || instrs[efun].min_arg != instrs[efun].max_arg) print("%d", num_arg);
    }

    // The four bytes are the bit pattern of a float, so 3f 80 00 00 shows as 1.
    void print_real() { print("%s", number_text(std::bit_cast<float>(take_number())).characters); }

    // Shown in place of a name when an index lies outside its table, so that the listing goes on
    // without reading past the table's end.
    void print_out_of_range(int index) { print("<out of range %d>", index); }

    void print_global(int index) {
        if (index >= prog_->num_variables_total) return print_out_of_range(index);
        print("%s", variable_name(prog_, index));
    }

    void print_class(int index) {
        if (index >= prog_->num_classes) return print_out_of_range(index);
        print("%s", prog_->strings[prog_->classes[index].name]);
    }

    void print_depth(int depth) {
        if (depth > 0) print("%d from ", depth);
        print("top of stack");
    }

    void print_string(int slot) {
        if (slot >= prog_->num_strings) return print_out_of_range(slot);
        // A slot may be empty, and is then shown as "0".
        const char* text = prog_->strings[slot];
        print("\"");
        print_on_one_line(out_, text ? text : "0", SHOWN_STRING_LENGTH);
        print("\"");
    }

    // Distances count from the operand's own address, so the cursor is saved before the word is
    // taken. With the operand at 0010 and a distance of 5, a forward branch goes to 0015 and a
    // backward one to 000b.
    void print_branch(int direction) {
        const int from = position_;
        const int distance = take_word();
        print("%04x (%04x)", distance, static_cast<uint16_t>(from + direction * distance));
    }

    // The flags decide how many bytes follow: a mapping has one for the key and one for the value,
    // an array only the latter.
    void print_foreach() {
        const int flags = take_byte();
        if (flags & FOREACH_MAPPING) {
            print("(mapping) %s %i, ", flags & FOREACH_KEY_GLOBAL ? "global" : "local",
                  take_byte());
        } else {
            print("(array) ");
        }
        const char* place = flags & FOREACH_VALUE_GLOBAL ? "global" : "local";
        // The ref flag takes precedence over the place, so a reference is not shown as global or
        // local.
        print("%s %i", flags & FOREACH_VALUE_REF ? "ref" : place, take_byte());
    }

    // Takes three operands in the order they are stored: the local, the limit as a local or a
    // number, and the distance back to the start of the loop.
    void print_loop_test(Operands operands) {
        print("LV%d < ", take_byte());
        print_operands(operands == Operands::loop_local ? Operands::local : Operands::number);
        print(" bbranch_when_non_zero ");
        print_branch(-1);
    }

    void print_while_dec() {
        print("LV%d--, branch ", take_byte());
        print_branch(-1);
    }

    void print_call() {
        const int index = take_word();
        // This byte is not shown, but has to be taken so that the next instruction starts in the
        // right place.
        take_byte();
        if (index >= prog_->num_functions()) return print_out_of_range(index);
        print("%-12s %5d", function_name(prog_, index), index);
    }

    void print_inherited_call() {
        // The function's index belongs to the parent's table, so both the range check and the name
        // use the parent.
        program_t* parent = prog_->inherit[take_byte()].prog;
        const int index = take_word();
        take_byte();
        if (index >= parent->num_functions()) {
            return print("<out of range in %30s - %d>", parent->name, index);
        }
        print("%30s::%-12s %5d", parent->name, function_name(parent, index), index);
    }

    // False for one that a reload has taken away.
    bool print_simul_efun(int number) {
        const function_t* function = simul_efun_function(number);
        if (function) {
            print("\"%s\"", function->name);
        } else {
            print("<invalid %d>", number);
        }
        return function;
    }

    void print_simul_call() {
        // A statement of its own, because the function's number is stored before the count that
        // the next line takes.
        const bool exists = print_simul_efun(take_word());
        print(" %d%s", take_byte(), exists ? "" : "\n");
    }

    // The kind decides which operands follow and how long they are.
    void print_function_pointer() {
        switch (take_byte() & FP_MASK) {
            case FP_LOCAL: return print_local_pointer(take_word());
            // This word is a direct index into instrs, unlike the byte in print_efun(), which has
            // ONEARG_MAX added.
            case FP_EFUN: return print("<efun> %s", instrs[take_word()].name);
            case FP_SIMUL:
                print("<simul_efun> ");
                print_simul_efun(take_word());
                return;
            case FP_FUNCTIONAL:
                // Only the head is decoded here. The body follows it in the program and is listed
                // as ordinary instructions after "Code:".
                print("<functional, %d args>\nCode:", take_byte());
                take_word();
                return;
            case FP_ANONYMOUS: return print_anonymous_function();
        }
    }

    void print_local_pointer(int index) {
        print("<local_fun> ");
        if (index >= prog_->num_functions()) return print_out_of_range(index);
        print("%s", function_name(prog_, index));
    }

    // The length counts from behind the operands, where the cursor then stands. With the body at
    // 0020 and a length of 10 in hexadecimal, the end shown is 002f, its last byte.
    void print_anonymous_function() {
        const int num_arg = take_byte();
        const int num_local = take_byte();
        const int length = take_word();
        print("<anonymous function, %d args, %d locals, ends at %04x>\nCode:", num_arg, num_local,
              position_ + length - 1);
    }

    void list_switch() {
        // The offsets in a switch count from the byte after the opcode. For a switch at 0100 the
        // header is 0101, and a table offset of 20 in hexadecimal means 0121.
        const int header = position_;
        const int type = take_byte();
        const int table = header + take_word();
        const int table_end = header + take_word();
        print("switch\n      type: %02x table: %04x-%04x deflt: %04x\n", type, table, table_end,
              header + take_word());
        // The code of the cases lies between the header and the table. A switch inside it comes
        // back to list_switch() and is finished before this table is read.
        list_up_to(table);
        print("      switch table (for %04x)\n", header - 1);
        if (type == SWITCH_DIRECT) return list_direct_table(header, table_end);
        // All the bits of SWITCH_STRING_TABLE have to be set, not just some of them.
        const bool has_strings = (type & SWITCH_STRING_TABLE) == SWITCH_STRING_TABLE;
        while (position_ < table_end) list_switch_row(header, has_strings);
    }

    // The rows are bare two-byte targets, and the last four bytes of the table hold the minimum. A
    // table from 0040 to 004a has rows at 0040, 0042 and 0044, and the minimum at 0046.
    void list_direct_table(int header, int end) {
        for (int row = 0; position_ < end - static_cast<int>(sizeof(int32_t)); ++row) {
            print("\t%2d: %04x\n", row, header + take_word());
        }
        print("\tminval = %d\n", take_number());
    }

    // A row takes six bytes: a key of four and a target of two.
    void list_switch_row(int header, bool has_strings) {
        const int key = take_number();
        const int target = take_word();
        print("\t");
        // String keys are stored as the slot plus one, so key 3 is strings[2]. Key 0 names no slot
        // and is printed as a number.
        if (has_strings && key != 0) {
            print_string(key - 1);
        } else {
            print("%-4d", key);
        }
        // This target is a marker and not an offset, so the header must not be added to it.
        if (target == SWITCH_RANGE_START) return print("\t<range start>\n");
        print("\t%04x\n", header + target);
    }

    FILE* out_;
    program_t* prog_;
    // The offset in the program of the next byte to take.
    int position_ = 0;
};

}  // namespace

// Only newlines are rewritten, as a backslash and an n. The limit applies to the characters of the
// text, so the output can be longer than it.
void print_on_one_line(FILE* out, std::string_view text, size_t limit) {
    for (const char c : text.substr(0, limit)) {
        if (c == '\n') std::fputc('\\', out);
        std::fputc(c == '\n' ? 'n' : c, out);
    }
}

void disassemble(FILE* out, program_t* prog) {
    growing_array_t<const function_t*> with_code{TAG_TEMPORARY, "disassemble"};
    for (int i = 0; i < prog->num_functions_defined; ++i) {
        // The flags table counts inherited functions first, while function_table holds only the
        // program's own, hence the different indexes.
        const int flags = prog->function_flags[prog->last_inherited + i];
        if (flags & (FUNC_ALIAS | FUNC_PROTOTYPE | FUNC_UNDEFINED)) continue;
        with_code.push_back(&prog->function_table[i]);
    }
    // The listing cannot go back, so the functions must come in the order of their code.
    std::sort(with_code.begin(), with_code.end(),
              [](const function_t* a, const function_t* b) { return a->address < b->address; });

    disassembler_t listing(out, prog);
    for (const function_t* function : with_code) {
        // Lists what lies before the function, so its heading lands directly above its first
        // instruction.
        listing.list_up_to(function->address);
        std::fprintf(out, "\n;; Function %s\n", function->name);
    }
    // Lists the last function, and all the code if no function has any here.
    listing.list_up_to(prog->program_size);
    with_code.release();
}

}  // namespace varlo
