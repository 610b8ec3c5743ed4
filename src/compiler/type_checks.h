// Which types go together, how they are named in messages, and the checking of calls.
#pragma once

#include "compiler/compiler.h"

namespace varlo {

// Whether a value of the first type may be used where the second is declared.
bool compatible_types(int given, int declared);
// The same in either direction.
bool compatible_types2(int a, int b);
// Whether an expression of this type may be treated as the base type. No array or class may.
bool is_type(int type, int base_type);

// These append to a bounded buffer, as strput() does.
char* get_type_modifiers(char* to, const char* limit, int type);
char* get_type_name(char* to, const char* limit, int type);
// The same for a type of a finished program, which leaves out the name of a class.
char* get_stored_type_name(char* to, const char* limit, int type);
char* get_two_types(char* to, const char* limit, int first, int second);

// The last two texts as values, for a format.
struct type_text_t {
    char text[MAX_MESSAGE_SIZE];
};
type_text_t type_text(int type);
type_text_t two_types_text(int first, int second);

void type_error(const char* message, int type);

// The function's return type, in this program's numbering of classes.
int validate_function_call(int definition, const parse_node_t* first_argument);
// Takes the head of the argument list. row is -1 for a name that has been reported as no efun.
parse_node_t* validate_efun_call(int row, parse_node_t* arguments);

// Checks and converts the arguments of a call or a pointer, which must not be too many.
void check_efun_argument_types(int row, parse_node_t* first_argument);

parse_node_t* promote_to_float(parse_node_t* node);
parse_node_t* promote_to_int(parse_node_t* node);
parse_node_t* do_promotions(parse_node_t* node, int type);

}  // namespace varlo
