// Calls of functions and efuns against their declarations, and the conversions between int and
// float that a declaration asks for.
#include <algorithm>

#include "base/arithmetic.h"
#include "compiler/classes.h"
#include "compiler/declarations.h"
#include "compiler/instructions.h"
#include "compiler/type_checks.h"

namespace varlo {

namespace {

// A spread argument counts in both fields: f(a, b...) gives all 2 and spread 1.
struct argument_count_t {
    int all = 0;
    int spread = 0;
};

bool is_spread(const parse_node_t* element) {
    return element->type & ELEMENT_SPREAD;
}

argument_count_t count_arguments(const parse_node_t* element) {
    argument_count_t count;
    for (; element; element = element->r.expr) {
        ++count.all;
        if (is_spread(element)) ++count.spread;
    }
    return count;
}

// With one argument, or with none if that is null.
parse_node_t* efun_node(int row, int type, parse_node_t* argument) {
    parse_node_t* call = new_node_no_line();
    call->kind = NODE_EFUN;
    call->type = type;
    // The caller passes a row of predefs, but the node holds the efun's token.
    call->v.number = predefs[row].token;
    call->l.number = argument ? 1 : 0;
    call->r.expr = argument ? append_element(nullptr, element_node(argument)) : nullptr;
    return call;
}

// Null when the function was not type checked, or its program kept no types.
const uint16_t* declared_argument_types(const compiler_temp_t& definition) {
    const program_t* prog = definition.prog;
    if (!prog) {
        // An own function is found by its index in CB_FUNCTIONS, where a negative start means that
        // there are no types.
        const int start = mem_block<CB_ARG_INDEX>[definition.u.index];
        return start < 0 ? nullptr : &mem_block<CB_ARG_TYPES>[start];
    }
    if (!prog->type_start) return nullptr;
    // For an inherited function the union holds a pointer into its program's function table, and
    // the distance from the start of that table is its place in type_start.
    const uint16_t start = prog->type_start[definition.u.func - prog->function_table];
    return start == NO_ARGUMENT_TYPES ? nullptr : prog->argument_types + start;
}

void check_argument_count(const compiler_temp_t& definition, const parse_node_t* first_argument) {
    // The count is enforced only for a function that was compiled with strict types and is not
    // varargs.
    if ((definition.flags & DECL_VARARGS) || !(definition.flags & FUNC_STRICT_TYPES)) return;
    const function_t& function = function_of(definition);
    const argument_count_t count = count_arguments(first_argument);
    if (count.spread > 0) {
        yyerrorf("Illegal to pass a variable number of arguments to non-varargs function %s\n",
                 function.name);
    } else if (count.all != function.num_arg) {
        yyerrorf("Wrong number of arguments to %s\n    Expected: %d  Got: %d", function.name,
                 function.num_arg, count.all);
    }
}

void check_argument_types(const compiler_temp_t& definition, const parse_node_t* argument) {
    const uint16_t* types = declared_argument_types(definition);
    if (!types) return;
    const function_t& function = function_of(definition);
    // The last parameter of a function with FUNC_VARARGS_ARRAY is left out of the comparison with
    // single arguments.
    const int num_fixed = function.num_arg - (definition.flags & FUNC_VARARGS_ARRAY ? 1 : 0);
    // Checking ends at a spread argument, since the number of values it yields, and so the
    // position of whatever follows, is not known yet.
    for (int i = 0; i < num_fixed && argument && !is_spread(argument); ++i) {
        // The types of an inherited function were recorded by its own program, so they go through
        // fix_class_type() before they are compared with types of this one.
        const int declared = definition.prog ? fix_class_type(types[i], definition.prog) : types[i];
        const int given = argument->v.expr->type;
        if (!compatible_types(given, declared)) {
            yyerrorf("Bad type for argument %d of %s %s", i + 1, function.name,
                     two_types_text(declared, given).text);
        }
        argument = argument->r.expr;
    }
}

// The constant that sizeof() of a literal comes to, or null if it has to be counted at run time.
parse_node_t* fold_sizeof(parse_node_t* operand) {
    // Only an array literal without spread elements has a size that is known now: three elements
    // give the constant 3.
    if (!is_operation(operand, NODE_CALL, F_AGGREGATE) || has_spread(operand->r.expr)) {
        return nullptr;
    }
    parse_node_t* size = number_node(operand->l.number);
    // The array itself is not needed, but whatever throw_away_call() keeps of its elements must
    // still run, before the size is yielded.
    parse_node_t* effects = throw_away_call(operand);
    return effects ? two_values_node(effects, size, TYPE_INT) : size;
}

// Default is either the marker for a call of this_efun without arguments, or the very number to
// pass.
parse_node_t* default_argument(const keyword_t& efun) {
    if (efun.Default == DEFAULT_THIS_OBJECT) return efun_node(this_efun, TYPE_MIXED, nullptr);
    return number_node(efun.Default);
}

bool check_efun_argument_count(const keyword_t& efun, argument_count_t count) {
    // A max_args of -1 means that there is no upper limit, and only then is a spread argument
    // accepted.
    const bool is_fixed = efun.max_args != -1;
    if (is_fixed && count.spread > 0) {
        yyerrorf("Illegal to pass variable number of arguments to non-varargs efun %s", efun.word);
    } else if (count.all - count.spread < efun.min_args) {
        yyerrorf("Too few arguments to %s", efun.word);
    } else if (is_fixed && count.all > efun.max_args) {
        yyerrorf("Too many arguments to %s", efun.word);
    } else {
        return true;
    }
    return false;
}

// False when the parameter takes no such type.
bool adapt_efun_argument(parse_node_t*& argument, std::span<const int> allowed) {
    const int given = argument->type;
    // An exact match is looked for first, so an int stays an int where both int and float are
    // allowed, whichever is listed first.
    if (std::ranges::find(allowed, given) != allowed.end()) return true;
    const auto taken =
        std::ranges::find_if(allowed, [given](int type) { return compatible_types(given, type); });
    if (taken == allowed.end()) return false;
    // The argument is a reference into the call's tree, so the conversion takes the place of the
    // original expression there.
    if (given == TYPE_INT && *taken == TYPE_FLOAT) argument = promote_to_float(argument);
    if (given == TYPE_FLOAT && *taken == TYPE_INT) argument = promote_to_int(argument);
    return true;
}

}  // namespace

int validate_function_call(int number, const parse_node_t* first_argument) {
    const compiler_temp_t& definition = mem_block<CB_FUNCTION_DEFS>[number];
    const char* name = function_of(definition).name;
    // A hidden function is reported even without exact_types. No error ends the check early, and
    // the caller gets the declared return type in any case.
    if (definition.flags & DECL_HIDDEN) {
        yyerrorf("Illegal to call inherited private function '%s'", name);
    }
    if (exact_types) {
        if (definition.flags & FUNC_UNDEFINED) yyerrorf("Function %s undefined", name);
        check_argument_count(definition, first_argument);
        check_argument_types(definition, first_argument);
    }
    return return_type_of(definition);
}

void check_efun_argument_types(int row, parse_node_t* first_argument) {
    const keyword_t& efun = predefs[row];
    // Without exact_types the arguments are neither checked nor converted between int and float.
    if (!exact_types || efun.max_args == -1) return;
    // The allowed types lie in one list per parameter, each ended by a 0. With int, float, 0, int,
    // 0 the first argument may be either and the second only an int. The number of arguments must
    // have been checked before, or the walk would run into lists beyond this efun's own.
    auto list = efun_arg_types.begin() + efun.arg_index;
    int position = 1;
    for (parse_node_t* element = first_argument; element && !is_spread(element);
         element = element->r.expr) {
        const auto end_of_list = std::find(list, efun_arg_types.end(), 0);
        if (!adapt_efun_argument(element->v.expr, {list, end_of_list})) {
            yyerrorf("Bad argument %d to efun %s()", position, efun.word);
        }
        list = end_of_list + 1;
        ++position;
    }
}

parse_node_t* validate_efun_call(int row, parse_node_t* arguments) {
    // For a row of -1, as after a wrong argument count, the call becomes the constant 0, so the
    // caller still gets a node to go on with.
    if (row == -1) return number_node(0);
    const keyword_t& efun = predefs[row];
    argument_count_t count = count_arguments(arguments->r.expr);
    if (efun.token == EFUN_sizeof && count.all == 1 && count.spread == 0) {
        if (parse_node_t* size = fold_sizeof(arguments->r.expr->v.expr)) return size;
    }

    // The default fills in only for the last required argument: with min_args 1, a call without
    // arguments gets it. A call that is two short is an error.
    if (count.spread == 0 && efun.Default != DEFAULT_NONE && count.all == efun.min_args - 1) {
        arguments->r.expr = append_element(arguments->r.expr, element_node(default_argument(efun)));
        // The count goes into the node below, so it has to include the added argument.
        ++count.all;
    } else if (!check_efun_argument_count(efun, count)) {
        return number_node(0);
    }
    check_efun_argument_types(row, arguments->r.expr);

    const bool has_result = efun.ret_type != TYPE_NOVALUE;
    // The node that held the argument list becomes the call itself, and its list stays in r.expr.
    arguments->kind = NODE_EFUN;
    arguments->type = has_result ? efun.ret_type : TYPE_VOID;
    arguments->v.number = efun.token | (has_result ? 0 : VOID_RESULT_USED);
    arguments->l.number = count.all;
    return arguments;
}

parse_node_t* promote_to_float(parse_node_t* node) {
    // A constant is converted now. Anything else becomes a call of the converting efun at run
    // time.
    if (node->kind == NODE_NUMBER) return real_node(static_cast<float>(node->v.number));
    return efun_node(to_float_efun, TYPE_FLOAT, node);
}

parse_node_t* promote_to_int(parse_node_t* node) {
    if (node->kind == NODE_REAL) return number_node(real_to_int(node->v.real));
    return efun_node(to_int_efun, TYPE_INT, node);
}

parse_node_t* do_promotions(parse_node_t* node, int type) {
    // A number constant is converted whatever its type says, so one that is not typed TYPE_INT
    // becomes a float too. The other direction goes by the type alone.
    if (type == TYPE_FLOAT && (node->type == TYPE_INT || node->kind == NODE_NUMBER)) {
        return promote_to_float(node);
    }
    if (type == TYPE_INT && node->type == TYPE_FLOAT) return promote_to_int(node);
    return node;
}

}  // namespace varlo
