/*
 * Handles inherits, modifier lines, functions and globals as the parser reaches them, adding to
 * the program's tables and to the tree of start-up code in TREE_INIT. For a function the order is
 * begin_function(), the parameters, declare_function(), the body and end_function(). The
 * parameters and locals stay in the shared local-variable table until end_function() has measured
 * and freed it. Globals take their type from current_type, which must be set before their names
 * are handled. Calls to inherited initialisers and the assignments of this program's globals are
 * joined in the order they are read.
 */
#include "compiler/grammar/definitions.h"

#include <algorithm>
#include <string_view>

#include "compiler/declarations.h"
#include "compiler/grammar/statements.h"
#include "compiler/grammar/variables.h"
#include "compiler/lex.h"
#include "compiler/locals.h"
#include "compiler/scratchpad.h"
#include "compiler/type_checks.h"
#include "compiler/upcalls.h"
#include "values/object_record.h"

namespace varlo {
namespace {

constexpr const char* VOID_ARGUMENT = "Illegal to declare argument of type void.";
constexpr const char* VOID_NOT_ALONE = "argument of type void must be the only argument.";
constexpr const char* VOID_GLOBAL = "Illegal to declare global variable of type void.";

int with_access_level(int modifiers) {
    return modifiers & DECL_ACCESS ? modifiers : modifiers | DECL_VISIBLE;
}

int effective_modifiers(int written) {
    // The modifiers of the line and those in force for the file are merged before the default is
    // chosen, so DECL_VISIBLE is added only if neither names an access level.
    return with_access_level(written | global_modifiers);
}

void add_to_initialiser(parse_node_t* code) {
    comp_trees[TREE_INIT] = join_nodes(comp_trees[TREE_INIT], code);
}

void call_initialiser_of_last_inherit(int function) {
    parse_node_t* call = new_node_no_line();
    call->kind = NODE_CALL_2;
    call->type = TYPE_MIXED;
    call->v.number = F_CALL_INHERITED;
    // The index of the newest inherit goes in the upper 16 bits and the function in the lower. For
    // the third inherit and function 5 this is 2 << 16 | 5, or 0x20005. It holds only while that
    // inherit is the last in the block.
    call->l.number = (mem_block<CB_INHERITS>.size() - 1) << 16 | function;
    add_to_initialiser(pop_value(call));
}

int function_flags(declared_type_t type, parameters_t parameters) {
    const int flags = effective_modifiers(type.modifiers);
    // A list that ends in "..." makes the function varargs even if that was not written.
    return parameters.collects_rest ? flags | FUNC_VARARGS_ARRAY | DECL_VARARGS : flags;
}

parse_node_t* function_definition_node(int definition, parse_node_t* body) {
    parse_node_t* node = new_node_no_line();
    node->kind = NODE_FUNCTION_DEF;
    node->v.number = definition;
    // This counts the parameters as well as the locals, so it must be read before the local names
    // are freed.
    node->l.number = max_num_locals;
    node->r.expr = body;
    return node;
}

bool is_return(const parse_node_t* node) {
    return node && node->kind == NODE_RETURN;
}

bool is_void_or_array_of_it(int type) {
    return (type & ~TYPE_ARRAY) == TYPE_VOID;
}

// The whole type word of the next global of the current declaration.
int checked_global_type(int star) {
    if (current_type.modifiers & DECL_VARARGS) {
        yyerror("Illegal to declare varargs variable.");
        // Clearing the bit in current_type reports the error once for the whole declaration, and
        // keeps the bit from being taken for part of a class's index in the word built below.
        current_type.modifiers &= ~DECL_VARARGS;
    }
    if (current_type.base == TYPE_VOID) yyerror(VOID_GLOBAL);
    return effective_modifiers(current_type.modifiers) | current_type.base | star;
}

}  // namespace

void set_global_modifiers(int modifiers) {
    if (modifiers == 0) yyerror("modifier list may not be empty.");
    if (modifiers & DECL_VARARGS) yyerror("Illegal modifier 'varargs' in global modifier list.");
    // 'varargs' is dropped after its error, so it cannot reach later declarations through
    // effective_modifiers().
    global_modifiers = with_access_level(modifiers & ~DECL_VARARGS);
}

bool inherit_by_name(int modifiers, char* file) {
    if (var_defined) yyerror("Illegal to inherit after defining global variables.");
    const object_t* parent = find_object2(file);
    if (!parent) {
        inherit_file = int_alloc_cstring(file, "inherit");
        return false;
    }
    scratch_free(file);
    const int initialiser = inherit_program(parent->prog, effective_modifiers(modifiers));
    // A negative result means that the parent has no initialiser to call. As inheriting after a
    // global is an error, these calls come before the assignments of the program's own globals.
    if (initialiser >= 0) call_initialiser_of_last_inherit(initialiser);
    return true;
}

void begin_function(declared_type_t type, int star, const char* name) {
    in_function_definition = true;
    // exact_types serves as the return type and as the switch for type checks, where 0 turns them
    // off. Under strict types a function without a type is an error, except "create", which counts
    // as void.
    if (type.base != TYPE_UNKNOWN) {
        exact_types = type.base | star;
    } else if (!(pragmas & PRAGMA_STRICT_TYPES)) {
        exact_types = 0;
    } else if (std::string_view(name) == "create") {
        exact_types = TYPE_VOID;
    } else {
        yyerror("\"#pragma strict_types\" requires type of function");
    }
}

void declare_function(declared_type_t type, int star, const char* name, parameters_t parameters) {
    define_new_function(name, parameters.count, 0,
                        function_flags(type, parameters) | FUNC_PROTOTYPE, type.base | star);
    set_context(0);
}

parse_node_t* end_function(declared_type_t type, int star, char* name, parameters_t parameters,
                           parse_node_t* body) {
    parse_node_t* result = nullptr;
    if (body) {
        // Parameters that were refused have no slots.
        const int num_local = std::max(max_num_locals - parameters.count, 0);
        const int definition = define_new_function(
            name, parameters.count, num_local, function_flags(type, parameters), type.base | star);
        if (definition >= 0) result = function_definition_node(definition, body);
    }
    scratch_free(name);
    // The names go only after the node above has taken max_num_locals. This runs for a prototype
    // too, whose parameters also filled the table.
    free_all_local_names(body != nullptr);
    in_function_definition = false;
    return result;
}

parse_node_t* with_final_return(parse_node_t* body) {
    // Only the body itself or the right side of its top node is looked at. An if whose branches
    // both return still gets a final return, which is merely never reached.
    if (is_return(body) || (body && body->kind == NODE_TWO_VALUES && is_return(body->r.expr))) {
        return body;
    }
    return join_nodes(body, return_node(nullptr));
}

int declare_parameter(int type, int star, char* name) {
    if (type == TYPE_VOID) yyerror(VOID_ARGUMENT);
    // After the error for void the name still gets a slot, so that uses of it in the body can be
    // resolved.
    add_local_name(name, type | star);
    scratch_free(name);
    return type | star;
}

int declare_nameless_parameter(int type, int star) {
    // A parameter without a name takes a slot, to keep those after it in position. A plain void
    // takes none, since "(void)" means no parameters.
    if (type != TYPE_VOID) add_local_name("", type | star);
    return type | star;
}

int declare_untyped_parameter(char* name) {
    // exact_types was set by begin_function(), so a function with a declared type must give types
    // to its parameters too.
    if (exact_types) yyerror("Missing type for argument");
    return declare_parameter(TYPE_MIXED, 0, name);
}

parameters_t first_parameter(int type) {
    if (!is_void_or_array_of_it(type)) return {1, false};
    if (type != TYPE_VOID) yyerror(VOID_ARGUMENT);
    // A count of 0 tells the two functions below that the list began with void, after which
    // nothing more may come.
    return {0, false};
}

parameters_t further_parameter(parameters_t list, int type) {
    if (list.count == 0) yyerror(VOID_NOT_ALONE);
    if (is_void_or_array_of_it(type)) yyerror(VOID_ARGUMENT);
    return {list.count + 1, false};
}

parameters_t collect_remaining_arguments(parameters_t list) {
    if (list.count == 0) {
        yyerror(VOID_NOT_ALONE);
        return list;
    }
    // No parameter has a slot after "(void, void ...)".
    const int type = max_num_locals > 0 ? type_of_local(max_num_locals - 1) : TYPE_MIXED;
    if (type != TYPE_MIXED && !(type & TYPE_ARRAY)) {
        yywarn("Variable to hold remainder of arguments should be an array.");
    }
    return {list.count, true};
}

void declare_global(int star, char* name) {
    define_new_variable(name, checked_global_type(star));
    scratch_free(name);
}

void initialise_global(int star, char* name, int opcode, parse_node_t* value) {
    const int type_word = checked_global_type(star);
    // Without the modifiers, since the value's type is compared with this and has none.
    const int type = current_type.base | star;
    if (opcode != F_ASSIGN) yyerror("Only '=' is legal in initializers.");
    if (current_type.base == TYPE_VOID) yyerror(VOID_GLOBAL);
    if (!compatible_types(type, value->type)) {
        yyerrorf("Type mismatch %s when initializing %s", two_types_text(type, value->type).text,
                 name);
    }
    // Follows the check, which needs the type that the value had as written.
    value = do_promotions(value, type);
    parse_node_t* target =
        opcode_1_node(F_GLOBAL_LVALUE, TYPE_UNKNOWN, define_new_variable(name, type_word));
    // The value is the left operand and the place the right one. The variable is defined only now,
    // after its value was parsed.
    add_to_initialiser(binary_node(F_VOID_ASSIGN, TYPE_UNKNOWN, value, target));
    scratch_free(name);
}

void end_global_declaration(declared_type_t type) {
    // A modifier alone is enough to pass, even under strict types.
    if (type.modifiers == 0 && type.base == TYPE_UNKNOWN && (pragmas & PRAGMA_STRICT_TYPES)) {
        yyerror("Missing type for global variable declaration");
    }
}

}  // namespace varlo
