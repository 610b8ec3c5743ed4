/*
 * Merges the classes of other programs into the tables of the current compile and finds class
 * members by name. copy_structures() looks up each foreign class by name, then either appends it
 * to CB_CLASS_DEFS and CB_CLASS_MEMBERS or compares it with the definition already there. A class
 * number is an index in CB_CLASS_DEFS, which the identifier keeps as class_num. Programs number
 * their classes separately, so fix_class_type() goes from foreign number to name to local number,
 * and a program's classes must be copied before its types are converted.
 */
#include "compiler/classes.h"

#include <algorithm>
#include <array>

#include "base/limits.h"
#include "compiler/identifiers.h"
#include "compiler/scratchpad.h"
#include "values/stralloc.h"

namespace varlo {

namespace {

constexpr class_member_t NO_MEMBER = {-1, TYPE_MIXED};

// Callers take a negative result to mean that no class has this name.
int class_number_of(const char* name) {
    const ident_hash_elem_t* ihe = lookup_ident(name);
    return ihe ? ihe->dn.class_num : -1;
}

std::span<const class_member_entry_t> members_of(const program_t* prog, const class_def_t& which) {
    return {prog->class_members + which.index, which.size};
}

// The span points into the block itself, so it must not be kept across a push_back() to
// CB_CLASS_MEMBERS, which can move the items.
std::span<const class_member_entry_t> members_of(int which) {
    const class_def_t& definition = mem_block<CB_CLASS_DEFS>[which];
    return mem_block<CB_CLASS_MEMBERS>.items().subspan(definition.index, definition.size);
}

void import_class(const program_t* from, const class_def_t& foreign) {
    const char* name = from->strings[foreign.name];
    // The number is set before the members are converted, so that a member whose type is this same
    // class finds it in fix_class_type() and does not become TYPE_MIXED.
    find_or_add_ident(name)->dn.class_num = mem_block<CB_CLASS_DEFS>.size();
    // The last field is where the members will start, read before they are added. With 10 members
    // in the block, a class of 2 gets 10, and its members go to 10 and 11.
    mem_block<CB_CLASS_DEFS>.push_back({static_cast<uint16_t>(store_prog_string(name)),
                                        foreign.size,
                                        static_cast<uint16_t>(mem_block<CB_CLASS_MEMBERS>.size())});
    for (const class_member_entry_t& member : members_of(from, foreign)) {
        mem_block<CB_CLASS_MEMBERS>.push_back(
            {static_cast<uint16_t>(store_prog_string(from->strings[member.name])),
             static_cast<uint16_t>(fix_class_type(member.type, from))});
    }
}

void check_class(const program_t* from, const class_def_t& foreign, int known) {
    // Names are compared as pointers, which works because shared strings have one copy for each
    // text.
    const auto agree = [from](class_member_entry_t theirs, class_member_entry_t ours) {
        return fix_class_type(theirs.type, from) == ours.type &&
               from->strings[theirs.name] == mem_block<CB_STRINGS>[ours.name];
    };
    const char* name = from->strings[foreign.name];
    if (foreign.size != members_of(known).size()) {
        yyerrorf("Definitions of class '%s' differ in size.", name);
    } else if (!std::ranges::equal(members_of(from, foreign), members_of(known), agree)) {
        yyerrorf("Definitions of class '%s' disagree.", name);
    }
}

// The name is a shared string, or null.
class_member_t find_class_member(int which, const char* name) {
    int index = 0;
    for (const class_member_entry_t& member : members_of(which)) {
        if (mem_block<CB_STRINGS>[member.name] == name) {
            // The position counts from the start of the class, not of CB_CLASS_MEMBERS.
            return {index, without_modifiers(member.type)};
        }
        ++index;
    }
    return NO_MEMBER;
}

}  // namespace

const char* class_name(int which) {
    return mem_block<CB_STRINGS>[mem_block<CB_CLASS_DEFS>[which].name];
}

void copy_structures(const program_t* from) {
    const std::span classes{from->classes, from->num_classes};
    const auto is_new = [from](const class_def_t& foreign) {
        return class_number_of(from->strings[foreign.name]) < 0;
    };
    // The new classes are counted before the first is imported, so a refusal leaves the tables as
    // they were. With 60 classes here and 5 in the other program, one of them known, 60 + 4 = 64
    // still fits.
    if (mem_block<CB_CLASS_DEFS>.size() + std::ranges::count_if(classes, is_new) > MAX_CLASSES) {
        return yyerrorf("Too many classes, max is %d.\n", MAX_CLASSES);
    }
    for (const class_def_t& foreign : classes) {
        const int known = class_number_of(from->strings[foreign.name]);
        if (known < 0) {
            import_class(from, foreign);
        } else {
            check_class(from, foreign, known);
        }
    }
}

int fix_class_type(int type, const program_t* from) {
    if (!(type & TYPE_CLASS)) return type;
    // The remaining bits of the word are kept. If class 1 over there is number 4 here, TYPE_CLASS
    // | 1 becomes TYPE_CLASS | 4.
    const int known = class_number_of(from->strings[from->classes[type & CLASS_INDEX_MASK].name]);
    // The class is unknown only after "Too many classes".
    return (type & ~(TYPE_CLASS | CLASS_INDEX_MASK)) |
           (known < 0 ? TYPE_MIXED : TYPE_CLASS | known);
}

class_member_t lookup_class_member(int which, const char* name) {
    const class_member_t member = find_class_member(which, findstring(name));
    if (member.index < 0) yyerrorf("Class '%s' has no member '%s'", class_name(which), name);
    return member;
}

class_member_t lookup_any_class_member(const char* name) {
    const char* shared = findstring(name);
    class_member_t found = NO_MEMBER;
    for (int which = 0; which < mem_block<CB_CLASS_DEFS>.size(); ++which) {
        const class_member_t member = find_class_member(which, shared);
        // The member has a type only if the very last class has it.
        found.type = member.type;
        if (member.index < 0) continue;
        // Classes may share a member name as long as it has the same position in each. Position 0
        // in one and 2 in another is an error.
        if (found.index >= 0 && found.index != member.index) {
            yyerrorf("More than one class in scope has member '%s'; use a cast to disambiguate",
                     name);
        }
        found.index = member.index;
    }
    if (found.index < 0) yyerrorf("No class in scope has no member '%s'", name);
    return found;
}

parse_node_t* reorder_class_values(int which, parse_node_t* initialisers) {
    std::array<parse_node_t*, MAX_LOCAL_VARIABLES> values{};
    for (parse_node_t* given = initialisers; given; given = given->r.expr) {
        const int index = lookup_class_member(which, given->l.name).index;
        // The first value given for a member is kept. An unknown member has index -1, was reported
        // by the lookup and is skipped.
        if (index >= 0 && values[index]) {
            yyerrorf("Redefinition of member '%s' in instantiation of class  '%s'", given->l.name,
                     class_name(which));
        } else if (index >= 0) {
            values[index] = given->v.expr;
        }
        // Freed last, since the messages above still use the name.
        scratch_free(given->l.name);
    }

    parse_node_t* chain = nullptr;
    // Each node goes in front of the chain, so working from the last member down puts member 0
    // first. For members a, b, c and the initialisers c: 7, a: 5 the chain is 5, 0, 7. A class
    // without members gives null.
    for (size_t index = members_of(which).size(); index-- > 0;) {
        chain = two_values_node(values[index] ? values[index] : number_node(0), chain);
    }
    return chain;
}

}  // namespace varlo
