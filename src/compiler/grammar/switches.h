// The switch statement. Its labels gather in CB_CASES, above those of the switches around it.
#pragma once

#include "compiler/grammar/statements.h"

namespace varlo {

struct open_switch_t {
    int outer_context;
    int first_case;  // in CB_CASES
};

open_switch_t begin_switch();
// No label leads to the declarations, so their initial values get no code.
parse_node_t* end_switch(open_switch_t opened, parse_node_t* value, scope_t declarations,
                         parse_node_t* first_label, parse_node_t* rest);
parse_node_t* prepend_to_switch_body(parse_node_t* item, parse_node_t* rest);

parse_node_t* number_case(int key);
parse_node_t* string_case(char* text);

// These return the label, or null for one that is dropped.
parse_node_t* add_case(parse_node_t* label);
parse_node_t* add_case_range(parse_node_t* low, parse_node_t* high);
parse_node_t* add_default_case();

// opcode is F_LE, F_GE or F_GT.
int compare_case_constants(int a, int opcode, int b);
int case_constant_quotient(int a, int b);
int case_constant_remainder(int a, int b);

}  // namespace varlo
