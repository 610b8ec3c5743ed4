/*
 * Builds the nodes for function values and keeps the stack of function contexts in step with them.
 * A context gathers what the code inside a pointer needs: its parameters, the values bound by $(
 * ), and whether bind() may move it. The end actions read it, then pop it. A named pointer packs
 * its kind and index into one number, while a functional or an anonymous function carries its own
 * code. An anonymous function also swaps out the locals, context and exact_types of the code
 * around it, and its end must put all three back.
 */
#include "compiler/grammar/function_pointers.h"

#include "compiler/grammar/calls.h"
#include "compiler/grammar/statements.h"
#include "compiler/grammar/variables.h"
#include "compiler/instructions.h"
#include "compiler/type_checks.h"

namespace varlo {
namespace {

parse_node_t* pointer_node(int packed, parse_node_t* code, parse_node_t* first_argument) {
    parse_node_t* node = binary_node(packed, TYPE_FUNCTION, code, first_argument);
    // binary_node() is used only to fill in the operands and the type. The kind it sets is
    // replaced here.
    node->kind = NODE_FUNCTION;
    return node;
}

void check_bound_efun_arguments(int row, parse_node_t* first_argument) {
    const keyword_t& efun = predefs[row];
    // In the head of a list, kind holds the number of elements. A max_args of -1 means no limit.
    // Given a limit of 2 and 3 arguments, the error is reported unless one is a spread, whose
    // length is known only at run time.
    if (efun.max_args == -1 || first_argument->kind <= efun.max_args) {
        check_efun_argument_types(row, first_argument);
    } else if (!has_spread(first_argument)) {
        yyerrorf("Too many arguments to %s", efun.word);
    }
}

void check_pointer_to_function(int definition) {
    const compiler_temp_t& function = mem_block<CB_FUNCTION_DEFS>[definition];
    if (function.flags & DECL_HIDDEN) {
        yyerrorf("Illegal to call inherited private function '%s'", function_of(function).name);
    }
    tie_pointer_to_object();
}

bool is_functional(const function_context_t* context) {
    // False without a context, as after error recovery, and also in an anonymous function, which
    // has no $( ) values to collect.
    return context && context->num_parameters != ANONYMOUS_FUNCTION;
}

// The $( ) values become the first locals of the functional, and the parameters follow them.
parse_node_t* functional_node(const function_context_t& context, parse_node_t* code) {
    if (context.num_locals > 0) yyerror(LOCAL_IN_FUNCTIONAL);
    const parse_node_t* values = context.values_list;
    // Parameters and bound values share one numbering that must fit in a byte: 200 parameters and
    // 55 values pass, 56 do not.
    if (context.num_parameters + values->kind > UINT8_MAX) yyerror("only 256 parameters allowed.");
    return pointer_node(pack_pointer(context.num_parameters, FP_FUNCTIONAL | context.bindable),
                        code, values->r.expr);
}

}  // namespace

void tie_pointer_to_object() {
    // Marks only the innermost context, the one that the code being read belongs to.
    if (current_function_context) current_function_context->bindable = FP_NOT_BINDABLE;
}

int efun_reference(int row) {
    // The tokenizer took the "(:" for the start of a functional.
    pop_function_context();
    return pack_pointer(row, FP_EFUN);
}

// The tokenizer gives a variable's reference only where no arguments follow.
parse_node_t* named_pointer(int reference, parse_node_t* first_argument) {
    // The low bits hold the kind and the rest the index. An efun's index is -1 after an error, so
    // it is tested before it is used as a row.
    const int index = reference >> POINTER_KIND_BITS;
    const int kind = reference & POINTER_KIND_MASK;
    if (first_argument && (kind == FP_GLOBAL_VARIABLE || kind == FP_LOCAL_VARIABLE)) {
        yyerror("Can't give parameters to functional.");
    } else if (kind == FP_GLOBAL_VARIABLE) {
        // The variable is read when the pointer is called, so this becomes a functional. Its index
        // fits only this object's globals, hence not bindable.
        return pointer_node(FP_FUNCTIONAL | FP_NOT_BINDABLE, read_global(index), nullptr);
    } else if (kind == FP_LOCAL_VARIABLE) {
        yyerror("Illegal to use local variable in a functional.");
        return pointer_node(FP_FUNCTIONAL, number_node(0), nullptr);
    } else if (kind == FP_LOCAL) {
        check_pointer_to_function(index);
    } else if (kind == FP_EFUN && index >= 0 && first_argument) {
        check_bound_efun_arguments(index, first_argument);
    }
    check_spread_depth(first_argument, "aggregate");
    return pointer_node(reference, nullptr, first_argument);
}

parse_node_t* functional_parameter(int index) {
    parse_node_t* node = new_node_no_line();
    node->kind = NODE_PARAMETER;
    node->type = TYPE_MIXED;
    node->v.number = index;
    return node;
}

function_context_t* begin_bound_value() {
    // Steps out to the parent, so that names and marks inside $( ) apply to the code around the
    // functional. The caller must hand the result to end_bound_value(), which steps back in.
    function_context_t* functional = current_function_context;
    if (functional) current_function_context = functional->parent;
    return functional;
}

parse_node_t* end_bound_value(function_context_t* functional, parse_node_t* value) {
    current_function_context = functional;
    if (!is_functional(functional)) return number_node(0);
    parse_node_t* values = functional->values_list;
    values->r.expr = append_element(values->r.expr, element_node(value));
    // The head's kind is the count so far and thus the next free slot: the first $( ) reads local
    // 0 and raises the count to 1, and the second reads local 1.
    return opcode_1_node(F_LOCAL, value->type, values->kind++);
}

parse_node_t* end_functional(parse_node_t* code) {
    parse_node_t* pointer = is_functional(current_function_context)
                                ? functional_node(*current_function_context, code)
                                : pointer_node(FP_FUNCTIONAL, code, nullptr);
    if (code->kind == NODE_STRING) {
        yywarn("Function pointer returning string constant is NOT a function call");
    }
    // Must come last, as functional_node() reads the context through a reference.
    pop_function_context();
    return pointer;
}

enclosing_function_t begin_anonymous_function(int type_word) {
    if (type_word != TYPE_FUNCTION) yyerror("Reserved type name unexpected.");
    // The members are filled from left to right, and exact_types is saved before the next line
    // changes it.
    const enclosing_function_t enclosing = {deactivate_current_locals(), enter_context(0),
                                            exact_types};
    exact_types = TYPE_MIXED;
    push_function_context();
    // This mark makes is_functional() false, so $( ) inside the body is not taken for a bound
    // value of this function.
    if (current_function_context) current_function_context->num_parameters = ANONYMOUS_FUNCTION;
    return enclosing;
}

parse_node_t* end_anonymous_function(const enclosing_function_t& enclosing, parameters_t parameters,
                                     parse_node_t* body) {
    if (parameters.collects_rest) yyerror("Anonymous varargs functions aren't implemented");
    // Read before the pop below. tie_pointer_to_object() set it if the body uses a global or a
    // function of the object.
    const bool is_tied = current_function_context && current_function_context->bindable;
    parse_node_t* node = new_node();
    node->kind = NODE_ANON_FUNC;
    node->type = TYPE_FUNCTION;
    node->v.number = parameters.count | (is_tied ? ANON_NOT_BINDABLE : 0);
    // The slots beyond the parameters: 4 slots and 1 parameter leave 3. This too must be read
    // before the names are freed.
    node->l.number = max_num_locals - parameters.count;
    node->r.expr = with_final_return(body);

    // The inner names and context go first, and only then does the outer state return.
    // Reactivating the outer locals sooner would expose them to the call that frees the names.
    free_all_local_names(true);
    pop_function_context();
    reactivate_current_locals(enclosing.locals);
    set_context(enclosing.context);
    exact_types = enclosing.exact_types;
    return node;
}

}  // namespace varlo
