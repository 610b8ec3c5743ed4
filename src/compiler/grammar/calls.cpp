#include "compiler/grammar/calls.h"

#include "compiler/declarations.h"
#include "compiler/grammar/function_pointers.h"
#include "compiler/instructions.h"
#include "compiler/lex.h"
#include "compiler/scratchpad.h"
#include "compiler/type_checks.h"
#include "compiler/upcalls.h"

namespace varlo {
namespace {

constexpr char INHERITED_MARK = ':';

parse_node_t* as_call(parse_node_t* arguments, int opcode, int callee, int type) {
    arguments->kind = NODE_CALL_1;
    arguments->type = type;
    arguments->v.number = opcode;
    arguments->l.number = callee;
    return arguments;
}

parse_node_t* call_declared(int definition, const char* name, parse_node_t* arguments) {
    check_argument_count(arguments->v.number, name);
    tie_pointer_to_object();
    return as_call(arguments, F_CALL, definition,
                   validate_function_call(definition, arguments->r.expr));
}

// Code without type checks may call a function that is defined further down, or only in an heir.
void check_is_defined(parse_node_t* call, const char* name) {
    int& flags = mem_block<CB_FUNCTION_DEFS>[call->l.number].flags;
    if (!(flags & FUNC_UNDEFINED)) return;
    call->type = TYPE_MIXED;
    if (!exact_types) return;
    // As a prototype that takes anything, it draws no second message.
    flags = (flags & ~FUNC_UNDEFINED) | FUNC_PROTOTYPE | DECL_VARARGS;
    yyerrorf("Undefined function %s", name);
}

parse_node_t* call_undeclared(const char* name, parse_node_t* arguments) {
    check_argument_count(arguments->v.number, name);
    tie_pointer_to_object();
    const int definition =
        define_new_function(name, 0, 0, DECL_VISIBLE | FUNC_UNDEFINED, TYPE_MIXED);
    parse_node_t* call = as_call(arguments, F_CALL, definition, TYPE_MIXED);
    check_is_defined(call, name);
    return call;
}

// Its arguments may have declared the function since its name was read.
parse_node_t* call_new_name(const char* name, parse_node_t* arguments) {
    const ident_hash_elem_t* entry = lookup_ident(name);
    if (!entry || entry->dn.function_num == -1) return call_undeclared(name, arguments);
    parse_node_t* call = call_declared(entry->dn.function_num, name, arguments);
    check_is_defined(call, name);
    return call;
}

parse_node_t* call_inherited(const char* marked_name, parse_node_t* arguments) {
    check_argument_count(arguments->v.number, marked_name + 1);
    tie_pointer_to_object();
    arrange_call_inherited(marked_name, arguments);
    return arguments;
}

parse_node_t* call_simulated(const ident_hash_elem_t* name, parse_node_t* arguments) {
    check_argument_count(arguments->v.number, name->name);
    const function_t* function = simul_efun_function(name->dn.simul_num);
    int type = function ? function->type : TYPE_MIXED;
    // Their classes are unknown while the simulated efuns themselves are being compiled anew.
    if ((type & TYPE_CLASS) && !simul_efun_program()) type = TYPE_MIXED;
    return as_call(arguments, F_SIMUL_EFUN, name->dn.simul_num, type);
}

}  // namespace

parse_node_t* call_known_name(const ident_hash_elem_t* name, parse_node_t* arguments) {
    const defined_name_t& meanings = name->dn;
    if (meanings.function_num != -1) {
        return call_declared(meanings.function_num, name->name, arguments);
    }
    if (meanings.simul_num != -1) return call_simulated(name, arguments);
    if (meanings.efun_num != -1) return call_efun_row(meanings.efun_num, arguments);
    return call_undeclared(name->name, arguments);
}

parse_node_t* call_new_or_inherited(char* name, parse_node_t* arguments) {
    parse_node_t* call = name[0] == INHERITED_MARK ? call_inherited(name, arguments)
                                                   : call_new_name(name, arguments);
    scratch_free(name);
    return call;
}

char* inherited_name(const char* parent, char* function) {
    char* prefix = scratch_join(scratch_copy({&INHERITED_MARK, 1}), scratch_copy(parent));
    return scratch_join(scratch_join(prefix, scratch_copy("::")), function);
}

parse_node_t* call_efun_row(int row, parse_node_t* arguments) {
    if (row >= 0 && predefs[row].max_args == -1) {
        check_argument_count(arguments->v.number, predefs[row].word);
    }
    return validate_efun_call(row, arguments);
}

int overridden_efun(char* name) {
    const ident_hash_elem_t* entry = lookup_ident(name);
    int row = entry ? entry->dn.efun_num : -1;
    if (row == -1) {
        yyerrorf("Unknown efun: %s", name);
    } else {
        row = permitted_override(row, name);
    }
    scratch_free(name);
    return row;
}

int permitted_override(int row, const char* name) {
    if (master_allows_override(current_file, name, main_file_name())) return row;
    yyerror("Invalid simulated efunction override");
    return -1;
}

parse_node_t* call_through_arrow(parse_node_t* target, char* name, parse_node_t* arguments) {
    prepend_to_list(arguments, string_node(name));
    prepend_to_list(arguments, target);
    scratch_free(name);

    const ident_hash_elem_t* call_other = lookup_ident("call_other");
    if (call_other && call_other->dn.simul_num != -1) return call_simulated(call_other, arguments);
    parse_node_t* call = call_efun_row(arrow_efun, arguments);
    call->type = TYPE_MIXED;
    return call;
}

parse_node_t* call_function_value(parse_node_t* function, parse_node_t* arguments) {
    prepend_to_list(arguments, function);
    const int count = arguments->v.number;
    check_argument_count(count, "evaluate");
    arguments->kind = NODE_EFUN;
    arguments->type = TYPE_MIXED;
    arguments->v.number = predefs[evaluate_efun].token;
    arguments->l.number = count;
    return arguments;
}

void check_argument_count(int count, const char* callee) {
    if (count > UINT8_MAX) yyerrorf("Too many arguments to %s", callee);
}

void check_spread_depth(const parse_node_t* first_element, const char* callee) {
    int following = first_element ? first_element->kind : 0;
    for (const parse_node_t* element = first_element; element; element = element->r.expr) {
        --following;
        if (element->type & ELEMENT_SPREAD) return check_argument_count(following, callee);
    }
}

}  // namespace varlo
