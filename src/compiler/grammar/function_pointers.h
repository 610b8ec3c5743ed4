// The three ways to write a function value: (: name :), a functional such as (: $1 + $(n) :), and
// an anonymous function. The tokenizer opens the context of a functional, and it is closed here.
//
// Recovery from a syntax error can skip the end of any of these. So no action here may assume that
// there is a current context, or that it is its own.
#pragma once

#include "compiler/grammar/definitions.h"
#include "compiler/lex.h"
#include "compiler/locals.h"

namespace varlo {

inline constexpr const char* LOCAL_IN_FUNCTIONAL = "Illegal to use local variable in functional.";

// The code being read reaches its object's globals or functions by their indexes, so if it is that
// of a pointer, bind() must not move it to another object.
void tie_pointer_to_object();

// A reference is the value of a FUNC_REF_OPEN token. row is one of predefs, or -1.
int efun_reference(int row);
parse_node_t* named_pointer(int reference, parse_node_t* first_argument);

parse_node_t* functional_parameter(int index);
// A $( ) is computed by the code around the functional, when the pointer is made.
function_context_t* begin_bound_value();
parse_node_t* end_bound_value(function_context_t* functional, parse_node_t* value);
parse_node_t* end_functional(parse_node_t* code);

// What an anonymous function sets aside of the code around it.
struct enclosing_function_t {
    locals_window_t locals;
    int context;
    int exact_types;
};
enclosing_function_t begin_anonymous_function(int type_word);
parse_node_t* end_anonymous_function(const enclosing_function_t& enclosing, parameters_t parameters,
                                     parse_node_t* body);

}  // namespace varlo
