/*
 * Turns the compile blocks into a program, whose header and tables share one allocation.
 * handle_functions() has to run first: it sorts the program's own functions and sets the counts on
 * which the runtime indexes, the size check and the header depend. assemble_program() then
 * measures the tables, lays them out behind the header and fills them, taking over references as
 * it goes. The index tables are shared by all these steps, so release_function_numbers() must wait
 * until the last index has been asked for.
 */
#include "compiler/assembly.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <tuple>
#include <utility>

#include "base/errors.h"
#include "compiler/identifiers.h"
#include "compiler/lex.h"
#include "values/stralloc.h"
#include "values/word_map.h"

namespace varlo {

namespace {

// The indexes of CB_FUNCTIONS in the order of the function table, and the place of each in it.
mem_block_t<int> func_index_map;
// The inverse of func_index_map: the place in the function table for an index of CB_FUNCTIONS.
mem_block_t<int> comp_sorted_funcs;
// The number of runtime indexes that inherited functions take up, and so the index of the
// program's first own function.
int comp_last_inherited = 0;
// Dropped functions are sorted to the end, so the kept ones are exactly the first
// num_kept_functions places.
int num_kept_functions = 0;

// Calls by name search the table by the address of the name.
bool goes_before(int first, int second) {
    const auto rank = [](int index) {
        const function_t& function = mem_block<CB_FUNCTIONS>[index];
        return std::tuple{function.address == DROPPED_FUNCTION, function.name[0] == '#',
                          address_key(function.name)};
    };
    return rank(first) < rank(second);
}

// Own functions follow all inherited ones: with 12 inherited, the one at place 3 gets index 15. An
// inherited function adds its index within its program to the offset of that program.
int runtime_index_of(const compiler_temp_t& definition) {
    if (!definition.prog) return comp_last_inherited + comp_sorted_funcs[definition.u.index];
    return mem_block<CB_INHERITS>[definition.offset].function_index_offset +
           definition.function_index_offset;
}

// The answer must stay the same while allocate_program() measures and places the tables, or the
// tables would overrun the block.
bool saves_argument_types() {
    return (pragmas & PRAGMA_SAVE_TYPES) && !mem_block<CB_ARG_TYPES>.empty();
}

// Calls place(table, count) for each table, in their order in the program's block.
template <class Place>
void for_each_table(program_t& prog, Place place) {
    place(prog.program, prog.program_size);
    place(prog.function_table, prog.num_functions_defined);
    place(prog.function_flags, prog.num_functions());
    if (saves_argument_types()) {
        place(prog.argument_types, mem_block<CB_ARG_TYPES>.size());
        place(prog.type_start, prog.num_functions_defined);
    }
    place(prog.classes, prog.num_classes);
    place(prog.class_members, mem_block<CB_CLASS_MEMBERS>.size());
    place(prog.strings, prog.num_strings);
    place(prog.variable_table, prog.num_variables_defined);
    // Sized by the number of names, so CB_VAR_TYPES, which is copied here whole, must hold one
    // type for each name.
    place(prog.variable_types, prog.num_variables_defined);
    if (prog.num_inherited > 0) place(prog.inherit, prog.num_inherited);
}

template <class Item>
size_t table_size(const Item* /*table*/, size_t count) {
    // Rounding up keeps the next table aligned, whatever its item type. With an alignment of 8,
    // five 2-byte items take 16 bytes.
    constexpr size_t ALIGNMENT = alignof(program_t);
    return (count * sizeof(Item) + ALIGNMENT - 1) / ALIGNMENT * ALIGNMENT;
}

program_t describe_program() {
    program_t header;
    header.program_size = mem_block<CB_CODE>.size();
    header.last_inherited = comp_last_inherited;
    header.num_functions_defined = num_kept_functions;
    header.num_classes = mem_block<CB_CLASS_DEFS>.size();
    header.num_strings = mem_block<CB_STRINGS>.size();
    header.num_variables_total = mem_block<CB_ALL_VARIABLES>.size();
    header.num_variables_defined = mem_block<CB_VAR_NAMES>.size();
    header.num_inherited = mem_block<CB_INHERITS>.size();
    for (const inherit_t& parent : mem_block<CB_INHERITS>) {
        // The depth is one more than that of the deepest parent. Ancestors are added up per
        // parent, so a program inherited along two paths counts twice.
        header.inherit_depth = std::max<int>(header.inherit_depth, parent.prog->inherit_depth + 1);
        header.num_ancestors += parent.prog->num_ancestors + 1;
    }
    return header;
}

program_t* allocate_program(program_t header) {
    size_t size = sizeof header;
    // This pass uses only item types and counts, as the table pointers are not set yet. The second
    // pass visits the same tables in the same order and sets them.
    for_each_table(header, [&](auto* table, size_t count) { size += table_size(table, count); });

    auto* prog = new (debugcalloc(1, size, TAG_PROGRAM, "epilog")) program_t{header};
    prog->total_size = static_cast<int>(size);
    auto* next = reinterpret_cast<char*>(prog + 1);
    for_each_table(*prog, [&]<class Item>(Item*& table, size_t count) {
        table = reinterpret_cast<Item*>(next);
        next += table_size(table, count);
    });

    ++total_num_prog_blocks;
    total_prog_block_size += prog->total_size;
    return prog;
}

template <class Item>
void copy_in(const mem_block_t<Item>& block, Item* table) {
    std::ranges::copy(block, table);
}

template <class Item>
void move_in(mem_block_t<Item>& block, Item* table) {
    copy_in(block, table);
    // The references now belong to the program. Emptying the block keeps them from having two
    // owners.
    block.truncate(0);
}

void fill_function_table(program_t* prog) {
    for (int place = 0; place < num_kept_functions; ++place) {
        const int index = func_index_map[place];
        prog->function_table[place] = mem_block<CB_FUNCTIONS>[index];
        // The reference to the name moves with the entry. Dropped functions are not visited and
        // keep theirs in the block.
        mem_block<CB_FUNCTIONS>[index].name = nullptr;
        if (prog->type_start) {
            const int start = mem_block<CB_ARG_INDEX>[index];
            prog->type_start[place] = start < 0 ? NO_ARGUMENT_TYPES : start;
        }
    }
    if (prog->argument_types) copy_in(mem_block<CB_ARG_TYPES>, prog->argument_types);
}

void fill_function_flags(program_t* prog) {
    for (const compiler_temp_t& definition : mem_block<CB_FUNCTION_DEFS>) {
        if (definition.flags & FUNC_ALIAS) fatal("Aliasing difficulties!\n");
        prog->function_flags[runtime_index_of(definition)] = definition.flags;
    }
    // Aliases come second because they overwrite the flags of the definition they replace. The
    // entry then holds the index of the function to use instead, which must leave the FUNC_ALIAS
    // bit free.
    for (const alias_t& alias : mem_block<CB_ALIASES>) {
        prog->function_flags[runtime_index_of(alias.replaced)] =
            FUNC_ALIAS | varlo::runtime_index_of(alias.definition);
    }
}

// The result is the runtime index plus one, so that 0 can mean that there is no heart_beat() with
// code.
int find_heart_beat() {
    const ident_hash_elem_t* name = lookup_ident("heart_beat");
    if (!name || name->dn.function_num < 0) return 0;
    const compiler_temp_t& definition = mem_block<CB_FUNCTION_DEFS>[name->dn.function_num];
    if (definition.flags & FUNC_NO_CODE) return 0;
    return runtime_index_of(definition) + 1;
}

line_block_t* make_line_block() {
    const auto runs = mem_block<CB_FILE_INFO>.items();
    const auto records = mem_block<CB_LINE_NUMBERS>.items();
    const size_t extra_bytes = runs.size_bytes() + records.size_bytes();
    auto* block = allocate_record<line_block_t>(TAG_LINE_NUMBERS, "epilog", extra_bytes);
    block->total_size = sizeof(line_block_t) + extra_bytes;
    block->num_runs = runs.size();
    // The line records start right behind the last run, so num_runs is needed to find them.
    file_run_t* end_of_runs = std::copy(runs.begin(), runs.end(), +block->run);
    std::ranges::copy(records, reinterpret_cast<uint8_t*>(end_of_runs));
    return block;
}

}  // namespace

int count_inherited_functions() {
    if (mem_block<CB_INHERITS>.empty()) return 0;
    // Inherited programs get ascending offsets, so the end of the last one is the end of all.
    const inherit_t& last = mem_block<CB_INHERITS>.back();
    return last.function_index_offset + last.prog->num_heritable_functions();
}

void handle_functions() {
    const int count = mem_block<CB_FUNCTIONS>.size();
    func_index_map.extend(count);
    std::iota(func_index_map.begin(), func_index_map.end(), 0);
    std::ranges::sort(func_index_map, goes_before);

    comp_sorted_funcs.extend(count);
    num_kept_functions = 0;
    for (int place = 0; place < count; ++place) {
        const int index = func_index_map[place];
        comp_sorted_funcs[index] = place;
        if (mem_block<CB_FUNCTIONS>[index].address != DROPPED_FUNCTION) ++num_kept_functions;
    }
    comp_last_inherited = count_inherited_functions();
}

int runtime_index_of(int definition) {
    return runtime_index_of(mem_block<CB_FUNCTION_DEFS>[definition]);
}

void release_function_numbers() {
    func_index_map.release();
    comp_sorted_funcs.release();
}

// Needs the counts from handle_functions(). Argument types must stay below NO_ARGUMENT_TYPES so
// that no real start is taken for that marker.
bool tables_fit_program() {
    return comp_last_inherited + num_kept_functions <= MAX_FUNCTIONS &&
           mem_block<CB_ALL_VARIABLES>.size() <= UINT16_MAX &&
           (!saves_argument_types() || mem_block<CB_ARG_TYPES>.size() < NO_ARGUMENT_TYPES);
}

program_t* assemble_program() {
    program_t* prog = allocate_program(describe_program());
    prog->name = ref_string(current_file);
    prog->heart_beat = find_heart_beat();
    prog->file_info = make_line_block();

    copy_in(mem_block<CB_CODE>, prog->program);
    fill_function_table(prog);
    fill_function_flags(prog);
    copy_in(mem_block<CB_CLASS_DEFS>, prog->classes);
    copy_in(mem_block<CB_CLASS_MEMBERS>, prog->class_members);
    move_in(mem_block<CB_STRINGS>, prog->strings);
    move_in(mem_block<CB_VAR_NAMES>, prog->variable_table);
    copy_in(mem_block<CB_VAR_TYPES>, prog->variable_types);
    // CB_INHERITS may be emptied only now, because find_heart_beat() and fill_function_flags()
    // look up offsets in it.
    move_in(mem_block<CB_INHERITS>, prog->inherit);
    return prog;
}

}  // namespace varlo
