/*
 * Builds the program's class records and the tree nodes that use them. A definition runs through
 * begin_class(), declare_member() for its members, then end_class(), which either copies the
 * local-variable table into CB_CLASS_MEMBERS or compares it with the record already there. The int
 * handed from the first to the last carries the class number and whether the name was taken.
 * Everything after that works from the type word, whose CLASS_INDEX_MASK bits select the record.
 */
#include "compiler/grammar/class_syntax.h"

#include <string_view>

#include "compiler/classes.h"
#include "compiler/grammar/variables.h"
#include "compiler/locals.h"
#include "compiler/scratchpad.h"

namespace varlo {
namespace {

// Beside a class's number, for a name that was a class already.
constexpr int REDEFINITION = 0x10000;

const char* name_of_collected(int member) {
    return locals_ptr[member].ihe->name;
}

int type_of_collected(int member) {
    return type_of_local(locals_ptr[member].runtime_index);
}

// The order of the members counts as well as their names and types. Sizes are compared first, so
// the loop never reads past the collected locals.
bool has_the_collected_members(const class_def_t& definition) {
    if (definition.size != current_number_of_locals) return false;
    for (int i = 0; i < definition.size; ++i) {
        const class_member_entry_t& member = mem_block<CB_CLASS_MEMBERS>[definition.index + i];
        const std::string_view name = mem_block<CB_STRINGS>[member.name];
        if (name != name_of_collected(i) || member.type != type_of_collected(i)) return false;
    }
    return true;
}

void record_collected_members(class_def_t& definition) {
    definition.size = current_number_of_locals;
    // Taken before the first push, so the members lie in one run. With 5 entries in the block and
    // 2 members, index is 5 and the run is entries 5 and 6.
    definition.index = mem_block<CB_CLASS_MEMBERS>.size();
    for (int i = 0; i < definition.size; ++i) {
        const uint16_t name = store_prog_string(name_of_collected(i));
        mem_block<CB_CLASS_MEMBERS>.push_back({name, static_cast<uint16_t>(type_of_collected(i))});
    }
}

parse_node_t* member_node(parse_node_t* instance, class_member_t member) {
    // A negative index means that no member was found. A constant 0 then stands in for the access,
    // so that the parse can go on.
    if (member.index < 0) return number_node(0);
    return unary_1_node(F_MEMBER, member.type, instance, member.index);
}

}  // namespace

int begin_class(char* name) {
    const uint16_t slot = store_prog_string(name);
    ident_hash_elem_t* entry = find_or_add_ident(name);
    scratch_free(name);
    // The flag lies above the class number, so both fit in one int: class 3 comes back as 0x10003,
    // and end_class() masks the flag off again.
    if (entry->dn.class_num != -1) return entry->dn.class_num | REDEFINITION;

    // The record is there at once, because a member may be of this very class.
    entry->dn.class_num = mem_block<CB_CLASS_DEFS>.size();
    // Size and index stay 0 until end_class() fills them in.
    mem_block<CB_CLASS_DEFS>.push_back({slot, 0, 0});
    if (entry->dn.class_num >= MAX_CLASSES) yyerrorf("Too many classes, max is %d.\n", MAX_CLASSES);
    return entry->dn.class_num;
}

void declare_member(int star, char* name) {
    if (current_type.base == TYPE_VOID) yyerror("Illegal to declare class member of type void.");
    add_local_name(name, current_type.base | star);
    scratch_free(name);
}

void end_class(int opened) {
    class_def_t& definition = mem_block<CB_CLASS_DEFS>[opened & ~REDEFINITION];
    if (!(opened & REDEFINITION)) {
        record_collected_members(definition);
    } else if (!has_the_collected_members(definition)) {
        yyerrorf("Illegal to redefine class %s", class_name(opened & ~REDEFINITION));
    }
    // Done on both paths and only after the last use of the names, because the table is shared
    // with real local variables.
    free_all_local_names(false);
}

int class_type(const char* name) {
    const ident_hash_elem_t* entry = lookup_ident(name);
    if (!entry || entry->dn.class_num == -1) {
        yyerrorf("Undefined class '%s'", name);
        return TYPE_MIXED;
    }
    // One beyond the limit was reported where it was defined.
    return entry->dn.class_num < MAX_CLASSES ? TYPE_CLASS | entry->dn.class_num : TYPE_MIXED;
}

parse_node_t* member_initialiser(char* name, parse_node_t* value) {
    parse_node_t* initialiser = new_node();
    initialiser->l.name = name;
    initialiser->v.expr = value;
    return initialiser;
}

parse_node_t* new_instance(const char* class_name, parse_node_t* initialisers) {
    const int type = class_type(class_name);
    // Covers an unknown class and one beyond the limit. Neither has a number that may go into an
    // instruction.
    if (type == TYPE_MIXED) return number_node(0);
    const int which = type & CLASS_INDEX_MASK;
    if (!initialisers) return opcode_1_node(F_NEW_EMPTY_CLASS, type, which);
    return two_values_node(reorder_class_values(which, initialisers),
                           opcode_1_node(F_NEW_CLASS, type, which), type);
}

parse_node_t* member_access(parse_node_t* instance, char* name) {
    // This index of -1 survives when the left side is not a class, and member_node() turns it into
    // 0.
    class_member_t member = {-1, TYPE_MIXED};
    if (instance->type == TYPE_MIXED) {
        member = lookup_any_class_member(name);
    } else if ((instance->type & (TYPE_CLASS | TYPE_ARRAY)) == TYPE_CLASS) {
        // An array of a class has TYPE_ARRAY set too, so it fails the test above and ends in the
        // error.
        member = lookup_class_member(instance->type & CLASS_INDEX_MASK, name);
    } else {
        yyerror("Left argument of -> is not a class");
    }
    scratch_free(name);
    return member_node(instance, member);
}

}  // namespace varlo
