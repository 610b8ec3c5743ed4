/*
 * Keeps a stack of the function pointers being parsed, innermost on top, and reads "$" and "$N"
 * against the innermost one. Opening a context links it to the one around it, and closing it
 * passes its bindable flag outwards. Both go by a count of open contexts, so pushes and pops have
 * to pair up even when a push is refused.
 */
#include "compiler/lexer/function_contexts.h"

#include <array>

#include "compiler/compiler.h"
#include "compiler/grammar.h"
#include "compiler/lexer/input.h"

namespace varlo {
namespace {

constexpr int MAX_FUNCTION_CONTEXTS = 10;
// Their count has to fit in one byte of the code.
constexpr int MAX_DOLLAR_PARAMETERS = 255;

std::array<function_context_t, MAX_FUNCTION_CONTEXTS> function_context_stack;
// Those that were refused count too, since the grammar will close them as well.
int num_open_contexts = 0;

int scan_parameter_number(function_context_t& context) {
    int number = 0;
    for (; is_digit(*input.outp); ++input.outp) {
        // Held at 256, which is enough to be refused, so that a long row of digits cannot
        // overflow.
        number = std::min(number * 10 + digit_value(*input.outp), MAX_DOLLAR_PARAMETERS + 1);
    }
    yylval.number = 0;
    if (number < 1) {
        yyerror("In function parameter $num, num must be >= 1.");
    } else if (number > MAX_DOLLAR_PARAMETERS) {
        yyerror("only 256 parameters allowed.");
    } else {
        context.num_parameters = std::max(context.num_parameters, number);
        // Parameters are numbered from 0 in the token: "$1" gives 0.
        yylval.number = number - 1;
    }
    return DOLLAR_PARAM;
}

}  // namespace

void reset_function_contexts() {
    num_open_contexts = 0;
    current_function_context = nullptr;
}

void push_function_context() {
    if (++num_open_contexts > MAX_FUNCTION_CONTEXTS) {
        // The tenth context stays the current one while those nested deeper are parsed.
        return yyerror("Function pointers nested too deep.");
    }
    parse_node_t* no_values = new_node_no_line();
    no_values->kind = 0;
    // The list starts as a single node that points to itself.
    no_values->l.expr = no_values;

    function_context_t& context = function_context_stack[num_open_contexts - 1];
    context = {.values_list = no_values,
               .bindable = 0,
               .num_parameters = 0,
               .num_locals = 0,
               .parent = current_function_context};
    current_function_context = &context;
}

void pop_function_context() {
    // Closing the eleventh leaves a count of 10, so nothing is unlinked: that one was refused and
    // has no entry.
    if (num_open_contexts == 0 || --num_open_contexts >= MAX_FUNCTION_CONTEXTS) return;
    const function_context_t& closed = function_context_stack[num_open_contexts];
    if (closed.parent) closed.parent->bindable |= closed.bindable;
    current_function_context = closed.parent;
}

int scan_dollar() {
    if (!current_function_context) {
        yyerror("$var illegal outside of function pointer.");
    } else if (current_function_context->num_parameters == ANONYMOUS_FUNCTION) {
        yyerror("$var illegal inside anonymous function pointer.");
    } else if (is_digit(*input.outp)) {
        return scan_parameter_number(*current_function_context);
    }
    // Returned after an error too, and for a "$" without a digit.
    return '$';
}

}  // namespace varlo
