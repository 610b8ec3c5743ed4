/*
 * Declares locals and turns names into nodes that read or assign variables. Names arrive as
 * scratch copies, which add_variable frees, so a caller must not touch a name after that call. An
 * ordinary local starts with LOCAL_NOT_USED in its recorded type, and read_local clears the flag.
 * Code that needs the bare type goes through type_of_local, which masks the flag out.
 */
#include "compiler/grammar/variables.h"

#include "base/limits.h"
#include "compiler/grammar/function_pointers.h"
#include "compiler/lex.h"
#include "compiler/locals.h"
#include "compiler/scratchpad.h"
#include "compiler/type_checks.h"

namespace varlo {
namespace {

void refuse_void(int type) {
    if (type == TYPE_VOID) yyerror("Illegal to declare local variable of type void.");
}

void refuse_compound_operator(int opcode) {
    if (opcode != F_ASSIGN) yyerror("Only '=' is allowed in initializers.");
}

// A catch { } can put a declaration into a functional or into a global's initial value, and neither
// of those runs in a frame with slots for it.
int add_variable(char* name, int type) {
    if (current_function_context) {
        ++current_function_context->num_locals;
    } else if (!in_function_definition) {
        yyerror(LOCAL_IN_FUNCTIONAL);
    }
    // Reached even after the complaint, so later uses of the name find a local.
    const int slot = add_local_name(name, type);
    scratch_free(name);
    return slot;
}

parse_node_t* read_local(int local_num) {
    // Two numberings meet here: local_num indexes locals_ptr, and the runtime index found there is
    // the slot in type_of_locals_ptr and in the node.
    const int slot = locals_ptr[local_num].runtime_index;
    type_of_locals_ptr[slot] &= ~LOCAL_NOT_USED;
    if (current_function_context) ++current_function_context->num_locals;
    return opcode_1_node(F_LOCAL, type_of_local(slot), slot);
}

bool is_variable(const ident_hash_elem_t* name) {
    // In either field, -1 means that the name has no such meaning.
    return name->dn.local_num != -1 || name->dn.global_num != -1;
}

}  // namespace

char* name_for_local(const ident_hash_elem_t* name) {
    // A name that is already a local is reported, yet the copy is returned and the declaration
    // proceeds. A global of that name draws no complaint.
    if (name->dn.local_num != -1) yyerrorf("Illegal to redeclare local name '%s'", name->name);
    return scratch_copy(name->name);
}

int type_of_local(int slot) {
    return type_of_locals_ptr[slot] & ~LOCAL_NOT_USED;
}

declared_type_t begin_local_declaration(int type) {
    refuse_void(type);
    const declared_type_t enclosing = current_type;
    current_type = {0, type};
    return enclosing;
}

void declare_local(int star, char* name) {
    // star belongs to one name and the base to the whole declaration: in int x, *y only y has star
    // added to int.
    add_variable(name, current_type.base | star | LOCAL_NOT_USED);
}

parse_node_t* initialise_local(int star, char* name, int opcode, parse_node_t* value) {
    const int type = current_type.base | star;
    refuse_compound_operator(opcode);
    // This check does not depend on exact_types, unlike those for operators.
    if (!compatible_types(value->type, type)) {
        yyerrorf("Type mismatch %s when initializing %s", two_types_text(type, value->type).text,
                 name);
    }
    value = do_promotions(value, type);
    // The local is added only now, when its initial value has been built, so a use of the same
    // name inside that value did not refer to it. The message above needs name, which add_variable
    // frees.
    return unary_1_node(F_VOID_ASSIGN_LOCAL, TYPE_UNKNOWN, value,
                        add_variable(name, type | LOCAL_NOT_USED));
}

int declare_loop_variable(int type, int star, char* name) {
    refuse_void(type);
    // A loop variable is declared without LOCAL_NOT_USED, so it does not count as unused.
    return add_variable(name, type | star);
}

parse_node_t* initialise_loop_variable(int slot, int opcode, parse_node_t* value) {
    const int type = type_of_local(slot);
    refuse_compound_operator(opcode);
    if (!compatible_types(value->type, type)) {
        yyerrorf("Type mismatch %s when initializing.", two_types_text(type, value->type).text);
    }
    // The slot exists already, so this is an ordinary assignment node, with the value on the left
    // as in make_assignment.
    return binary_node(F_ASSIGN, TYPE_UNKNOWN, do_promotions(value, type), local_lvalue(slot));
}

parse_node_t* read_variable(const ident_hash_elem_t* name) {
    if (!is_variable(name)) return undefined_variable(name->name);
    // A local is preferred, so it hides a global of the same name.
    if (name->dn.local_num != -1) return read_local(name->dn.local_num);
    return read_global(name->dn.global_num);
}

parse_node_t* read_global(int index) {
    const variable_t variable = mem_block<CB_ALL_VARIABLES>[index];
    if (variable.type & DECL_HIDDEN) {
        yyerrorf("Illegal to use private variable '%s'", variable.name);
    }
    tie_pointer_to_object();
    return opcode_1_node(F_GLOBAL, without_modifiers(variable.type), index);
}

// When the table of locals is full the name is not added, and its next use is reported again.
parse_node_t* undefined_variable(const char* name) {
    // As a local, it draws no second message.
    if (current_number_of_locals < MAX_LOCAL_VARIABLES) add_local_name(name, TYPE_MIXED);
    yyerrorf("Undefined variable '%s'", name);
    // A zero takes the variable's place so that the expression around it can be built.
    return number_node(0);
}

parse_node_t* local_lvalue(int slot) {
    return opcode_1_node(F_LOCAL_LVALUE, TYPE_UNKNOWN, slot);
}

parse_node_t* foreach_variable(const ident_hash_elem_t* name) {
    if (!is_variable(name)) return unknown_foreach_variable(name->name);
    parse_node_t* variable = read_variable(name);
    // The name is known to be a variable, so the node is a read of a local or a global with its
    // opcode in v. Changing the opcode makes it an lvalue, and the slot or index stays valid. The
    // read has also marked a local as used.
    variable->v.number = variable->v.number == F_LOCAL ? F_LOCAL_LVALUE : F_GLOBAL_LVALUE;
    return variable;
}

parse_node_t* unknown_foreach_variable(const char* name) {
    yyerrorf("'%s' is not a local or a global variable.", name);
    // The index 0 only fills the node, since the error has been reported.
    return opcode_1_node(F_GLOBAL_LVALUE, TYPE_UNKNOWN, 0);
}

}  // namespace varlo
