// The tables of compiled programs, as LPC code may read them.

#include <algorithm>
#include <cstring>
#include <utility>

#include "compiler/program.h"
#include "compiler/type_checks.h"
#include "driver/object.h"
#include "efuns/efunctions.h"
#include "values/array.h"
#include "values/mapping.h"

namespace varlo {
namespace {

// The cell gets a reference of its own, so the name outlives the program it came from.
svalue_t name_value(const char* shared) {
    return shared_string_cell(ref_string(shared));
}

svalue_t type_value(int type) {
    char text[256];
    const char* end = get_stored_type_name(text, std::end(text), type);
    return shared_string_cell(make_shared_string({text, end}));
}

// The array holds the name, the number of arguments and the function's type, followed by one type
// for each argument. A function with two arguments gives five items.
svalue_t describe_function(const function_location_t& location) {
    constexpr int FIRST_ARGUMENT = 3;
    const function_t& function = location.entry();
    array_t* description = int_allocate_array(FIRST_ARGUMENT + function.num_arg);
    description->item[0] = name_value(function.name);
    description->item[1] = number_cell(function.num_arg);
    description->item[2] = type_value(function.type);

    const program_t* prog = location.prog;
    // Types may be absent for the whole program or for this one function. The loop is then skipped
    // and the argument items keep what int_allocate_array() put there.
    const int start = prog->type_start ? prog->type_start[location.table_index] : NO_ARGUMENT_TYPES;
    for (int i = 0; start != NO_ARGUMENT_TYPES && i < function.num_arg; ++i) {
        description->item[FIRST_ARGUMENT + i] = type_value(prog->argument_types[start + i]);
    }
    return array_cell(description);
}

// Inherited variables are numbered before a program's own, so the search goes down through the
// parents until the index falls among the variables a program defines. With 5 variables of which 2
// are its own, index 4 is variable_types[1]. With parents at offsets 0 and 2, index 2 is variable
// 0 of the second parent.
int variable_type(const program_t* prog, int index) {
    for (;;) {
        const int first_own = prog->num_variables_total - prog->num_variables_defined;
        if (index >= first_own) return prog->variable_types[index - first_own];
        // Searched from the back, since the parent wanted is the last one whose offset is not
        // above the index.
        const inherit_t* parent = &prog->inherits().back();
        while (parent->variable_index_offset > index) --parent;
        index -= parent->variable_index_offset;
        prog = parent->prog;
    }
}

svalue_t describe_variable(const program_t* prog, int index) {
    array_t* description = int_allocate_empty_array(2);
    description->item[0] = name_value(variable_name(prog, index));
    description->item[1] = type_value(variable_type(prog, index));
    return array_cell(description);
}

// Tells whether a function does not stand in the way of replacing the program: create(), the
// initialiser, or a name in the caller's list. Items of that list that are not strings are passed
// over.
bool may_be_lost(std::string_view function, std::span<const svalue_t> ignored) {
    return function == "create" || function == GLOBAL_INIT_NAME ||
           std::ranges::any_of(ignored, [&](const svalue_t& name) {
               return name.type == T_STRING && function == name.u.string;
           });
}

// Entries without code in this program do not count against it, so a program with no functions
// passes as well.
bool defines_nothing_but(program_t* prog, std::span<const svalue_t> ignored) {
    constexpr int NO_CODE_HERE = FUNC_INHERITED | FUNC_UNDEFINED | FUNC_PROTOTYPE | FUNC_ALIAS;
    for (int index = 0; index < prog->num_functions(); ++index) {
        if (prog->function_flags[index] & NO_CODE_HERE) continue;
        if (!may_be_lost(function_name(prog, index), ignored)) return false;
    }
    return true;
}

// The members of all classes lie in one table, so the end of the last class gives its length. With
// classes of 2 and 3 members, the last has index 2 and size 3, which makes 5 member entries.
size_t class_bytes(const program_t& prog) {
    if (prog.num_classes == 0) return 0;
    const class_def_t& last = prog.classes[prog.num_classes - 1];
    return prog.num_classes * sizeof(class_def_t) +
           (last.index + last.size) * sizeof(class_member_entry_t);
}

// Counts one entry for each function defined here, and one for each argument of those whose types
// were kept. Three functions, of which one has kept types for 2 arguments, make 5 entries or 10
// bytes.
size_t saved_type_bytes(const program_t& prog) {
    size_t entries = prog.num_functions_defined;
    for (int i = 0; prog.type_start && i < prog.num_functions_defined; ++i) {
        if (prog.type_start[i] != NO_ARGUMENT_TYPES) entries += prog.function_table[i].num_arg;
    }
    return entries * sizeof(uint16_t);
}

struct program_part_t {
    const char* name;
    size_t (*bytes)(const program_t& prog);
};

// f_program_info() keeps its totals in the order of this table, so a new part needs only a new
// row.
constexpr program_part_t PROGRAM_PARTS[] = {
    {"header size", [](const program_t&) { return sizeof(program_t); }},
    {"code size", [](const program_t& prog) { return size_t{prog.program_size}; }},
    {"function size",
     [](const program_t& prog) {
         // The flags cover inherited functions too, while the function records are only those
         // defined here.
         return prog.num_functions() * sizeof(uint16_t) + prog.own_functions().size_bytes();
     }},
    {"string size", [](const program_t& prog) { return prog.num_strings * sizeof(const char*); }},
    {"var size",
     [](const program_t& prog) {
         return prog.num_variables_defined * (sizeof(const char*) + sizeof(uint16_t));
     }},
    {"class size", class_bytes},
    {"inherit size", [](const program_t& prog) { return prog.inherits().size_bytes(); }},
    {"saved type size", saved_type_bytes},
    {"total size", [](const program_t& prog) { return static_cast<size_t>(prog.total_size); }},
};

}  // namespace

void f_functions() {
    const auto args = efun_arguments();
    program_t* prog = loaded_program(args[0].u.ob);
    // The initialiser is left out by making the list one shorter, which relies on its being the
    // last function.
    array_t* result = allocate_empty_array(prog->num_functions() - prog->has_initialiser());
    for (int index = 0; index < result->size; ++index) {
        const function_location_t location = locate_function(prog, index);
        result->item[index] =
            args[1].u.number ? describe_function(location) : name_value(location.entry().name);
    }
    efun_return(args, array_cell(result));
}

void f_variables() {
    const auto args = efun_arguments();
    const program_t* prog = loaded_program(args[0].u.ob);
    array_t* result = allocate_empty_array(prog->num_variables_total);
    for (int index = 0; index < result->size; ++index) {
        result->item[index] = args[1].u.number ? describe_variable(prog, index)
                                               : name_value(variable_name(prog, index));
    }
    efun_return(args, array_cell(result));
}

// The answer is 0 for the simul_efun object, for a program whose func_ref is not 0, and for one
// with code of its own outside the ignored names.
void f_replaceable() {
    const auto args = efun_arguments();
    object_t* ob = args[0].u.ob;
    program_t* prog = loaded_program(ob);
    const array_t* ignored = args.size() > 1 ? args[1].u.arr : &the_null_array;
    const bool replaceable =
        ob != simul_efun_ob && prog->func_ref == 0 && defines_nothing_but(prog, ignored->items());
    efun_return(args, number_cell(replaceable));
}

void f_program_info() {
    const auto args = efun_arguments();
    int64_t totals[std::size(PROGRAM_PARTS)] = {};
    const auto count = [&](const object_t* ob) {
        // Clones share the program of their blueprint and would count it again. This holds for a
        // single argument too: a clone or a swapped object gives zeros throughout.
        if (ob->flags & (O_CLONE | O_SWAPPED)) return;
        for (size_t i = 0; i < std::size(totals); ++i)
            totals[i] += PROGRAM_PARTS[i].bytes(*ob->prog);
    };
    if (args.empty()) {
        for (const object_t* ob = obj_list; ob; ob = ob->next_all) count(ob);
    } else {
        count(args[0].u.ob);
    }

    mapping_t* result = allocate_mapping(0);
    push_refed_mapping(result);
    for (size_t i = 0; i < std::size(totals); ++i) {
        // The sums are kept in 64 bits and limited only here, where they become LPC numbers.
        add_mapping_pair(result, PROGRAM_PARTS[i].name, saturate_to_int(totals[i]));
    }
    // The mapping lies above the arguments, which are removed from beneath it.
    efun_return_top(args);
}

}  // namespace varlo
