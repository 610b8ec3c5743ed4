// What an inherit statement brings into the file being compiled, and calls written with "::".
#include <algorithm>
#include <optional>
#include <string_view>

#include "base/text.h"
#include "compiler/assembly.h"
#include "compiler/classes.h"
#include "compiler/declarations.h"
#include "compiler/identifiers.h"
#include "compiler/lex.h"
#include "compiler/opcodes.h"
#include "values/stralloc.h"

namespace varlo {

namespace {

// The size is tested before an entry is pushed, so the highest index that an inherit can get is
// 255.
constexpr int MAX_INHERITS = UINT8_MAX + 1;
// Far beyond any real game, and few enough for every recursion over the ancestors.
constexpr int MAX_INHERIT_DEPTH = 256;

// Holds copies of both definitions, because overload_function overwrites the table entry right
// after the warning is recorded. The definition is an index into CB_FUNCTION_DEFS.
struct overload_warning_t {
    int definition;
    compiler_temp_t newer;
    compiler_temp_t older;
};

// Filled while the inherit statements are read. Showing is put off, since the file may still
// define the function itself and so settle the matter.
mem_block_t<overload_warning_t> overload_warnings;

// "public" on either side wins. Otherwise the more restrictive level does.
int merge_modifiers(int item, int statement) {
    const int either = item | statement;
    // Taking the smaller bit relies on the more restrictive levels having the lower values. A new
    // access level must keep to that order.
    const int access =
        either & DECL_PUBLIC ? DECL_PUBLIC : std::min(item & DECL_ACCESS, statement & DECL_ACCESS);
    return (either & ~DECL_ACCESS) | access;
}

int hidden(int modifiers) {
    return (modifiers & ~DECL_PRIVATE) | DECL_HIDDEN;
}

// A private global stays hidden through a public inherit.
int inherit_variable_modifiers(int item, int statement) {
    const int merged = merge_modifiers(item, statement & ~DECL_VARARGS);
    // Hiding comes after the merge, so that a public statement cannot undo it. For functions it
    // comes before the merge, where "public" still wins.
    return item & DECL_PRIVATE ? hidden(merged) : merged;
}

// A private function does not.
int inherit_function_flags(int flags, int statement) {
    const int merged = merge_modifiers(flags & DECL_PRIVATE ? hidden(flags) : flags, statement);
    return (merged | FUNC_INHERITED) & ~DECL_NOSAVE;
}

// Ancestors come first, in the order of their inherits, and then the program's own globals. At
// each level the modifiers of that inherit are folded into those handed down, so a global carries
// the effect of the whole chain.
void copy_variables(const program_t* from, int modifiers) {
    if (from->num_variables_total == 0) return;
    for (const inherit_t& parent : from->inherits()) {
        copy_variables(parent.prog, inherit_variable_modifiers(parent.type_mod, modifiers));
    }
    for (int i = 0; i < from->num_variables_defined; ++i) {
        const int type = inherit_variable_modifiers(from->variable_types[i], modifiers);
        define_variable(from->variable_table[i], fix_class_type(type, from));
    }
}

// Decides whether an arriving function takes the table entry from the one that holds it. An alias
// yields to anything. A function with code beats an inherited one or a bare prototype, but not one
// with code in this file. A prototype replaces only an inherited prototype.
bool takes_name_over(int new_flags, const compiler_temp_t& old) {
    if (old.flags & FUNC_ALIAS) return true;
    if (new_flags & FUNC_ALIAS) return false;
    if (new_flags & FUNC_NO_CODE) return old.prog && (old.flags & FUNC_NO_CODE);
    return old.flags & (FUNC_INHERITED | FUNC_NO_CODE);
}

// new_flags are those that the function has in the parent, before the inherit changed its access.
void overload_function(int number, const compiler_temp_t& arriving, int new_flags) {
    compiler_temp_t& old = mem_block<CB_FUNCTION_DEFS>[number];
    const int either = old.flags | new_flags;
    if (!(either & (FUNC_ALIAS | FUNC_NO_CODE))) {
        if (old.flags & DECL_NOMASK) {
            yyerrorf("Illegal to redefine 'nomask' function \"%s\"", arriving.u.func->name);
        }
        // With a prog in the old entry both functions are inherited, and as both have code the
        // newer one is sure to win below. That is what the warning text says.
        if ((pragmas & PRAGMA_WARNINGS) && old.prog && !(either & (DECL_PRIVATE | DECL_HIDDEN))) {
            overload_warnings.push_back({number, arriving, old});
        }
    }

    if (!takes_name_over(new_flags, old)) {
        mem_block<CB_ALIASES>.push_back({arriving, number});
        return;
    }
    // An entry without a prog belongs to the file being compiled. It gets no alias, but its
    // function is marked as dropped.
    if (old.prog) {
        mem_block<CB_ALIASES>.push_back({old, number});
    } else {
        function_of(old).address = DROPPED_FUNCTION;
    }
    old = arriving;
}

void copy_function(program_t* from, int index, int modifiers) {
    // The flags are those of the function that an alias leads to, but the alias bit is that of the
    // entry itself.
    const int flags = from->function_flags[resolve_alias(from, index)] |
                      (from->function_flags[index] & FUNC_ALIAS);
    const function_location_t location = locate_function(from, index);
    // The offset names the last inherit, so inherit_program must have pushed it already. The index
    // counts within that direct parent, while prog is the program that holds the function and may
    // be a remoter ancestor.
    const compiler_temp_t arriving{
        .flags = inherit_function_flags(flags, modifiers),
        .offset = mem_block<CB_INHERITS>.size() - 1,
        .function_index_offset = index,
        .prog = location.prog,
        .u = {.func = &location.entry()},
    };

    int& number = find_or_add_ident(location.entry().name)->dn.function_num;
    if (number >= 0) return overload_function(number, arriving, flags);
    number = mem_block<CB_FUNCTION_DEFS>.size();
    mem_block<CB_FUNCTION_DEFS>.push_back(arriving);
}

// Must run before anything is copied. Offsets are stored in 16 bits, so 65000 globals and a parent
// with 600 more are refused, as 65600 exceeds 65535. An ancestor reached by two inherits counts
// twice.
bool has_room_for(const program_t* parent) {
    int num_ancestors = parent->num_ancestors + 1;
    for (const inherit_t& other : mem_block<CB_INHERITS>) {
        num_ancestors += other.prog->num_ancestors + 1;
    }
    return mem_block<CB_INHERITS>.size() < MAX_INHERITS &&
           parent->inherit_depth < MAX_INHERIT_DEPTH && num_ancestors <= UINT16_MAX &&
           count_inherited_functions() + parent->num_heritable_functions() <= MAX_FUNCTIONS &&
           mem_block<CB_ALL_VARIABLES>.size() + parent->num_variables_total <= UINT16_MAX;
}

// Only for an inherited definition, whose offset is an index into CB_INHERITS.
const program_t* direct_parent(const compiler_temp_t& definition) {
    return mem_block<CB_INHERITS>[definition.offset].prog;
}

// Writes "std/room.c (via /obj/shop.c)" when the function reached the direct parent from further
// up, and the plain name otherwise. The caller writes the first slash.
char* put_origin(char* to, const char* limit, const compiler_temp_t& definition) {
    to = strput(to, limit, definition.prog->name);
    if (direct_parent(definition) == definition.prog) return to;
    to = strput(to, limit, " (via /");
    to = strput(to, limit, direct_parent(definition)->name);
    return strput(to, limit, ")");
}

// A typical text is "init() inherited from both /b.c (via /c.c) and /a.c; using the definition in
// /c.c."
void show_overload_warning(const overload_warning_t& warning) {
    char message[4 * MAX_MESSAGE_SIZE];
    const char* limit = std::end(message);
    char* end = strput(message, limit, warning.newer.u.func->name);
    end = strput(end, limit, "() inherited from both /");
    end = put_origin(end, limit, warning.newer);
    end = strput(end, limit, " and /");
    end = put_origin(end, limit, warning.older);
    end = strput(end, limit, "; using the definition in /");
    end = strput(end, limit, direct_parent(warning.newer)->name);
    strput(end, limit, ".");
    yywarn(message);
}

// The index counts in the program that was searched, and find_through shifts it at each step up.
struct inherited_function_t {
    int index;
    int type;
    bool is_private;
};

std::optional<inherited_function_t> find_matching_function(const program_t* prog, const char* name);

// The index is one of the program that has the inherit.
std::optional<inherited_function_t> find_through(const inherit_t& parent, const char* name) {
    // Function 3 of a parent whose functions begin at 10 becomes 13. A private inherit anywhere on
    // the way makes the result private.
    auto found = find_matching_function(parent.prog, name);
    if (found) {
        found->index += parent.function_index_offset;
        if (parent.type_mod & DECL_PRIVATE) found->is_private = true;
    }
    return found;
}

std::optional<inherited_function_t> find_matching_function(const program_t* prog,
                                                           const char* name) {
    if (const int place = find_own_function(prog, name); place >= 0) {
        const int index = prog->last_inherited + place;
        const int flags = prog->function_flags[index];
        // A prototype of the program's own ends the search, even if an ancestor has a function of
        // that name with code.
        if (flags & FUNC_NO_CODE) return std::nullopt;
        return {{index, fix_class_type(prog->function_table[place].type, prog),
                 (flags & DECL_PRIVATE) != 0}};
    }
    // Later inherits are searched first, in keeping with overload_function, where the later of two
    // functions with code wins.
    for (int i = prog->num_inherited - 1; i >= 0; --i) {
        if (const auto found = find_through(prog->inherit[i], name)) return found;
    }
    return std::nullopt;
}

// "room" selects std/room.c and room.c, but not bedroom.c.
bool selects(std::string_view qualifier, std::string_view file) {
    if (qualifier.empty()) return true;
    // Cuts two characters without looking at them, so each program name must end in ".c".
    file.remove_suffix(std::string_view{".c"}.size());
    if (!file.ends_with(qualifier)) return false;
    file.remove_suffix(qualifier.size());
    return file.empty() || file.ends_with('/');
}

}  // namespace

// Returns the number of heritable functions, the index just past them, if the parent has an
// initialiser. Otherwise, and when the parent is refused, it returns -1.
int inherit_program(program_t* parent, int modifiers) {
    if (!has_room_for(parent)) {
        program_too_large();
        return -1;
    }
    // The master is told of warnings, and may swap the parent out or destruct it.
    reference_prog(parent, "inheritance");
    // Both offsets are the counts before the parent adds anything, so this must come before the
    // copying.
    mem_block<CB_INHERITS>.push_back({parent, static_cast<uint16_t>(count_inherited_functions()),
                                      static_cast<uint16_t>(mem_block<CB_ALL_VARIABLES>.size()),
                                      static_cast<uint16_t>(modifiers)});
    copy_structures(parent);
    copy_variables(parent, modifiers);
    const int num_functions = parent->num_heritable_functions();
    for (int index = 0; index < num_functions; ++index) copy_function(parent, index, modifiers);
    return parent->has_initialiser() ? num_functions : -1;
}

void show_overload_warnings() {
    while (!overload_warnings.empty()) {
        const overload_warning_t warning = overload_warnings.pop_back();
        // If the file has since defined the function itself, the entry has no prog and there is
        // nothing left to warn of.
        if (mem_block<CB_FUNCTION_DEFS>[warning.definition].prog) show_overload_warning(warning);
    }
}

void release_overload_warnings() {
    overload_warnings.release();
}

// The name has one character in front, which is skipped, and must contain "::". The node is filled
// in before the search, so that it is complete even after an error.
void arrange_call_inherited(const char* name, parse_node_t* node) {
    const std::string_view written{name + 1};
    const size_t colons = written.find("::");
    // Null if no such shared string exists. The loop is then skipped and the error reported.
    const char* function = findstring(written.substr(colons + 2));
    node->kind = NODE_CALL_2;
    node->v.number = F_CALL_INHERITED;
    node->l.number = 0;
    node->type = TYPE_MIXED;

    // Here the first inherit that fits wins, and a private match ends the search with an error.
    for (int number = 0; function && number < mem_block<CB_INHERITS>.size(); ++number) {
        const inherit_t& parent = mem_block<CB_INHERITS>[number];
        if (!selects(written.substr(0, colons), parent.prog->name)) continue;
        const auto found = find_through(parent, function);
        if (!found) continue;
        if (found->is_private) return yyerror("Called function is private.");
        // Undoes the shift of find_through, as the instruction wants the index within the parent.
        // Inherit 2 and function 5 give 2 * 65536 + 5 = 131077.
        node->l.number = number << 16 | (found->index - parent.function_index_offset);
        node->type = found->type;
        return;
    }
    yyerrorf("No such inherited function %s", written.data());
}

}  // namespace varlo
