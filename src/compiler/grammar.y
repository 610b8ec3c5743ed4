// The syntax of LPC. What each production does is in compiler/grammar/, a file to a subject.
//
// The tokenizer classes a name by what has been declared when it reads it, so the actions depend on
// bison's habit of reducing without a lookahead wherever it can. Do not turn on LAC or canonical LR.

%code requires {
#include "compiler/grammar/definitions.h"
#include "compiler/grammar/function_pointers.h"
#include "compiler/grammar/statements.h"
#include "compiler/grammar/switches.h"
#include "compiler/identifiers.h"
#include "compiler/trees.h"
}

%code {
#include "base/arithmetic.h"
#include "compiler/compiler.h"
#include "compiler/grammar/calls.h"
#include "compiler/grammar/class_syntax.h"
#include "compiler/grammar/indexing.h"
#include "compiler/grammar/operators.h"
#include "compiler/grammar/primaries.h"
#include "compiler/grammar/variables.h"
#include "compiler/instructions.h"
#include "compiler/lex.h"
#include "compiler/locals.h"
#include "compiler/scratchpad.h"

using namespace varlo;

// The stack has its full size from the start, so the parser allocates nothing. Its limit is also
// what bounds the nesting of the trees.
#define YYINITDEPTH 600
#define YYMAXDEPTH 600
#define YY_(text) (std::string_view(text) == "memory exhausted" ? "parser stack overflow" : text)
}

%union {
    int number;
    float real;
    char* string;
    int type;
    varlo::ident_hash_elem_t* ihe;
    varlo::parse_node_t* node;
    varlo::declared_type_t declared;
    varlo::parameters_t parameters;
    varlo::scope_t scope;
    varlo::open_switch_t open_switch;
    varlo::function_context_t* function_context;
    varlo::enclosing_function_t enclosing;
}

%token <string> STRING_LITERAL NEW_NAME
%token <number> INT_LITERAL ASSIGN_OP REL_OP FUNC_REF_OPEN DOLLAR_PARAM
%token <real> REAL_LITERAL
%token <type> TYPE_WORD MODIFIER_WORD
%token <ihe> KNOWN_NAME

%token K_ARRAY "array" K_ASM "asm" K_BREAK "break" K_CASE "case" K_CATCH "catch" K_CLASS "class"
%token K_CONTINUE "continue" K_DEFAULT "default" K_DO "do" K_EFUN "efun" K_ELSE "else" K_FOR "for"
%token K_FOREACH "foreach" K_IF "if" K_IN "in" K_INHERIT "inherit" K_NEW "new"
%token K_PARSE_COMMAND "parse_command" K_RETURN "return" K_SSCANF "sscanf" K_SWITCH "switch"
%token K_TIME_EXPRESSION "time_expression" K_TREE "__TREE__" K_WHILE "while"

%token INCREMENT "++" DECREMENT "--" LOGICAL_AND "&&" LOGICAL_OR "||" LOGICAL_NOT "!"
%token SHIFT_LEFT "<<" SHIFT_RIGHT ">>" EQUAL "==" NOT_EQUAL "!="
%token RANGE ".." ELLIPSIS "..." ARROW "->" SCOPE "::"
%token ARRAY_OPEN "({" MAPPING_OPEN "([" FUNCTION_OPEN "(:"

%type <node> definition_list definition function_body local_declarator_list local_declarator
%type <node> statement_list statement optional_else optional_expression for_initialiser
%type <node> foreach_variables foreach_variable switch_body case_label case_value
%type <node> comma_expression expression lvalue lvalue_list primary guarded_body function_call
%type <node> argument_list argument_items argument_item pair_list pair_items pair
%type <node> class_initialisers class_initialiser
%type <scope> block local_declarations scoped_statement
%type <declared> declared_type
%type <parameters> parameters parameter_list
%type <type> modifier_list optional_basic_type basic_type optional_atomic_type atomic_type
%type <type> optional_star parameter cast
%type <string> identifier new_local_name call_name string_constant string_literals
%type <number> for_keyword foreach_keyword single_local case_constant efun_override
%type <number> function_pointer_open loop_mark guard_mark

%right ASSIGN_OP
%right '?'
%left "||"
%left "&&"
%left '|'
%left '^'
%left '&'
%left "==" "!="
%left REL_OP '<'
%left "<<" ">>"
%left '+' '-'
%left '*' '%' '/'
%right "!" '~' UNARY

// An "else" belongs to the nearest "if".
%expect 1

%%

// Definitions

source_file:
    definition_list                                 { comp_trees[TREE_MAIN] = $1; }
;

definition_list:
    %empty                                          { $$ = nullptr; }
  | definition_list definition optional_semicolon   { $$ = join_nodes($1, $2); }
;

optional_semicolon:
    %empty
  | ';'                                             { yywarn("Extra ';'. Ignored."); }
;

definition:
    declared_type optional_star identifier          { begin_function($1, $2, $3); }
    '(' parameters ')'                              { declare_function($1, $2, $3, $6); }
    function_body                                   { $$ = end_function($1, $2, $3, $6, $9); }
  | declared_type global_declarator_list ';'        { end_global_declaration($1); $$ = nullptr; }
  | inherit_clause                                  { $$ = nullptr; }
  | class_definition                                { $$ = nullptr; }
  | modifier_list ':'                               { set_global_modifiers($1); $$ = nullptr; }
;

inherit_clause:
    modifier_list "inherit" string_constant ';'     { if (!inherit_by_name($1, $3)) YYACCEPT; }
;

function_body:
    block                                           { $$ = with_final_return($1.node); }
  | ';'                                             { $$ = nullptr; }
  | error                                           { $$ = nullptr; }
;

parameters:
    %empty                                          { $$ = {0, false}; }
  | parameter_list
  | parameter_list "..."                            { $$ = collect_remaining_arguments($1); }
;

parameter_list:
    parameter                                       { $$ = first_parameter($1); }
  | parameter_list ',' parameter                    { $$ = further_parameter($1, $3); }
;

parameter:
    basic_type optional_star                        { $$ = declare_nameless_parameter($1, $2); }
  | basic_type optional_star new_local_name         { $$ = declare_parameter($1, $2, $3); }
  | new_local_name                                  { $$ = declare_untyped_parameter($1); }
;

global_declarator_list:
    global_declarator
  | global_declarator ',' global_declarator_list
;

global_declarator:
    optional_star identifier                        { declare_global($1, $2); }
  | optional_star identifier ASSIGN_OP expression   { initialise_global($1, $2, $3, $4); }
;

class_definition:
    modifier_list "class" identifier '{' <number>   { $$ = begin_class($3); }
    member_list '}'                                 { end_class($5); }
;

member_list:
    %empty
  | member_list basic_type                          { current_type = {0, $2}; }
    member_name_list ';'
;

member_name_list:
    member_name
  | member_name ',' member_name_list
;

member_name:
    optional_star identifier                        { declare_member($1, $2); }
;

// Types and names

declared_type:
    modifier_list optional_basic_type               { $$ = current_type = {$1, $2}; }
;

modifier_list:
    %empty                                          { $$ = 0; }
  | MODIFIER_WORD modifier_list                     { $$ = $1 | $2; }
;

optional_basic_type:
    %empty                                          { $$ = TYPE_UNKNOWN; }
  | basic_type
;

basic_type:
    atomic_type
  | optional_atomic_type "array"                    { $$ = $1 | TYPE_ARRAY; }
;

optional_atomic_type:
    atomic_type
  | %empty                                          { $$ = TYPE_MIXED; }
;

atomic_type:
    TYPE_WORD
  | "class" KNOWN_NAME                              { $$ = class_type($2->name); }
  | "class" NEW_NAME                                { $$ = class_type($2); }
;

optional_star:
    %empty                                          { $$ = 0; }
  | '*'                                             { $$ = TYPE_ARRAY; }
;

identifier:
    KNOWN_NAME                                      { $$ = scratch_copy($1->name); }
  | NEW_NAME
;

new_local_name:
    NEW_NAME
  | KNOWN_NAME                                      { $$ = name_for_local($1); }
;

// Blocks and their variables

block:
    '{' local_declarations statement_list '}'       { $$ = add_to_scope($2, $3); }
;

local_declarations:
    %empty                                          { $$ = {nullptr, current_number_of_locals}; }
  | local_declarations basic_type <declared>        { $$ = begin_local_declaration($2); }
    local_declarator_list ';'                       { current_type = $3; $$ = add_to_scope($1, $4); }
;

local_declarator_list:
    local_declarator
  | local_declarator ',' local_declarator_list      { $$ = join_nodes($1, $3); }
;

local_declarator:
    optional_star new_local_name                    { declare_local($1, $2); $$ = nullptr; }
  | optional_star new_local_name ASSIGN_OP expression
                                                    { $$ = initialise_local($1, $2, $3, $4); }
;

single_local:
    basic_type optional_star new_local_name         { $$ = declare_loop_variable($1, $2, $3); }
;

// Statements

statement_list:
    %empty                                          { $$ = nullptr; }
  | statement statement_list                        { $$ = join_nodes($1, $2); }
  | error ';'                                       { $$ = nullptr; }
;

statement:
    ';'                                             { $$ = nullptr; }
  | comma_expression ';'                            { $$ = expression_statement($1); }
  | scoped_statement                                { $$ = close_scope($1); }
  | "break" ';'                                     { $$ = break_statement(); }
  | "continue" ';'                                  { $$ = continue_statement(); }
  | "return" ';'                                    { $$ = return_statement(); }
  | "return" comma_expression ';'                   { $$ = return_statement($2); }
  | "if" '(' comma_expression ')' statement optional_else
                                                    { $$ = if_statement($3, $5, $6); }
  | "while" '(' comma_expression ')' loop_mark statement
                                                    { $$ = end_loop(LOOP_TEST_FIRST, $5, $3, $6); }
  | "do" loop_mark statement "while" '(' comma_expression ')' ';'
                                                    { $$ = end_loop(LOOP_TEST_LAST, $2, $6, $3); }
  | "switch" '(' comma_expression ')' <open_switch> { $$ = begin_switch(); }
    '{' local_declarations case_label switch_body '}'
                                                    { $$ = end_switch($5, $3, $7, $8, $9); }
;

optional_else:
    %empty                                          { $$ = nullptr; }
  | "else" statement                                { $$ = $2; }
;

scoped_statement:
    block
  | for_keyword '(' for_initialiser ';' optional_expression ';' optional_expression ')'
    <number>                                        { $3 = pop_value($3); $$ = enter_context(CTX_LOOP); }
    statement                                       { $$ = {end_for($9, $3, $5, $7, $10), $1}; }
  | foreach_keyword '(' foreach_variables "in" expression ')'
    <number>                                        { $$ = enter_context(CTX_LOOP | CTX_FOREACH); }
    statement                                       { $$ = {end_foreach($7, $3, $5, $8), $1}; }
;

loop_mark:
    %empty                                          { $$ = enter_context(CTX_LOOP); }
;

for_keyword:
    "for"                                           { $$ = current_number_of_locals; }
;

for_initialiser:
    optional_expression
  | single_local ASSIGN_OP expression               { $$ = initialise_loop_variable($1, $2, $3); }
;

optional_expression:
    %empty                                          { $$ = nullptr; }
  | comma_expression
;

foreach_keyword:
    "foreach"                                       { $$ = current_number_of_locals; }
;

foreach_variables:
    foreach_variable                                { $$ = foreach_head($1, nullptr); }
  | foreach_variable ',' foreach_variable           { $$ = foreach_head($1, $3); }
;

foreach_variable:
    KNOWN_NAME                                      { $$ = foreach_variable($1); }
  | single_local                                    { $$ = local_lvalue($1); }
  | NEW_NAME                                        { $$ = unknown_foreach_variable($1); }
;

switch_body:
    %empty                                          { $$ = nullptr; }
  | case_label switch_body                          { $$ = prepend_to_switch_body($1, $2); }
  | statement switch_body                           { $$ = prepend_to_switch_body($1, $2); }
;

case_label:
    "case" case_value ':'                           { $$ = add_case($2); }
  | "case" case_value ".." case_value ':'           { $$ = add_case_range($2, $4); }
  | "default" ':'                                   { $$ = add_default_case(); }
;

case_value:
    case_constant                                   { $$ = number_case($1); }
  | string_constant                                 { $$ = string_case($1); }
;

case_constant:
    INT_LITERAL
  | '-' INT_LITERAL                                 { $$ = wrapping_negate($2); }
  | "!" INT_LITERAL                                 { $$ = !$2; }
  | '~' INT_LITERAL                                 { $$ = ~$2; }
  | '(' case_constant ')'                           { $$ = $2; }
  | case_constant '|' case_constant                 { $$ = $1 | $3; }
  | case_constant '^' case_constant                 { $$ = $1 ^ $3; }
  | case_constant '&' case_constant                 { $$ = $1 & $3; }
  | case_constant "==" case_constant                { $$ = $1 == $3; }
  | case_constant "!=" case_constant                { $$ = $1 != $3; }
  | case_constant REL_OP case_constant              { $$ = compare_case_constants($1, $2, $3); }
  | case_constant '<' case_constant                 { $$ = $1 < $3; }
  | case_constant "<<" case_constant                { $$ = shift_left($1, $3); }
  | case_constant ">>" case_constant                { $$ = shift_right($1, $3); }
  | case_constant '+' case_constant                 { $$ = wrapping_add($1, $3); }
  | case_constant '-' case_constant                 { $$ = wrapping_subtract($1, $3); }
  | case_constant '*' case_constant                 { $$ = wrapping_multiply($1, $3); }
  | case_constant '%' case_constant                 { $$ = case_constant_remainder($1, $3); }
  | case_constant '/' case_constant                 { $$ = case_constant_quotient($1, $3); }
;

// Expressions

comma_expression:
    expression
  | comma_expression ',' expression                 { $$ = make_comma($1, $3); }
;

expression:
    primary
  | INT_LITERAL                                     { $$ = number_node($1); }
  | REAL_LITERAL                                    { $$ = real_node($1); }
  | lvalue ASSIGN_OP expression                     { $$ = make_assignment($1, $2, $3); }
  | error ASSIGN_OP expression                      { yyerror("Illegal LHS"); $$ = number_node(0); }
  | expression '?' expression ':' expression %prec '?'
                                                    { $$ = make_conditional($1, $3, $5); }
  | expression "||" expression                      { $$ = make_logical($1, F_LOR, $3); }
  | expression "&&" expression                      { $$ = make_logical($1, F_LAND, $3); }
  | expression '|' expression                       { $$ = make_and_or($1, F_OR, $3); }
  | expression '^' expression                       { $$ = binary_int_op($1, F_XOR, $3); }
  | expression '&' expression                       { $$ = make_and_or($1, F_AND, $3); }
  | expression "==" expression                      { $$ = make_equal($1, $3); }
  | expression "!=" expression                      { $$ = make_not_equal($1, $3); }
  | expression REL_OP expression                    { $$ = make_ordering($1, $2, $3); }
  | expression '<' expression                       { $$ = make_ordering($1, F_LT, $3); }
  | expression "<<" expression                      { $$ = binary_int_op($1, F_LSH, $3); }
  | expression ">>" expression                      { $$ = binary_int_op($1, F_RSH, $3); }
  | expression '+' expression                       { $$ = make_sum($1, $3); }
  | expression '-' expression                       { $$ = make_difference($1, $3); }
  | expression '*' expression                       { $$ = make_product($1, $3); }
  | expression '%' expression                       { $$ = binary_int_op($1, F_MOD, $3); }
  | expression '/' expression                       { $$ = make_quotient($1, $3); }
  | cast expression %prec UNARY                     { $$ = $2; $$->type = $1; }
  | "!" expression                                  { $$ = make_not($2); }
  | '~' expression                                  { $$ = make_complement($2); }
  | '-' expression %prec UNARY                      { $$ = make_negation($2); }
  | "++" lvalue                                     { $$ = make_step(F_PRE_INC, $2); }
  | "--" lvalue                                     { $$ = make_step(F_PRE_DEC, $2); }
  | lvalue "++"                                     { $$ = make_step(F_POST_INC, $1); }
  | lvalue "--"                                     { $$ = make_step(F_POST_DEC, $1); }
  | "time_expression" guard_mark guarded_body       { $$ = end_guarded(NODE_TIME_EXPRESSION, $2, $3); }
  | "sscanf" '(' expression ',' expression lvalue_list ')'
                                                    { $$ = make_sscanf($3, $5, $6); }
  | "parse_command" '(' expression ',' expression ',' expression lvalue_list ')'
                                                    { $$ = make_parse_command($3, $5, $7, $8); }
;

cast:
    '(' basic_type optional_star ')'                { $$ = $2 | $3; }
;

lvalue:
    primary                                         { $$ = make_lvalue($1); }
;

lvalue_list:
    %empty                                          { $$ = new_node_no_line(); }
  | ',' lvalue lvalue_list                          { $$ = prepend_lvalue($2, $3); }
;

primary:
    function_call
  | KNOWN_NAME                                      { $$ = read_variable($1); }
  | NEW_NAME                                        { $$ = undefined_variable($1); }
  | string_literals                                 { $$ = string_node($1); scratch_free($1); }
  | '(' comma_expression ')'                        { $$ = $2; }
  | "({" argument_list '}' ')'                      { $$ = array_literal($2); }
  | "([" pair_list ']' ')'                          { $$ = mapping_literal($2); }
  | "catch" guard_mark guarded_body                 { $$ = end_guarded(NODE_CATCH, $2, $3); }
  | "__TREE__" block                                { $$ = tree_literal($2.node); }
  | "__TREE__" '(' comma_expression ')'             { $$ = tree_literal($3); }

  | primary "->" identifier                         { $$ = member_access($1, $3); }
  | primary '[' comma_expression ']'                { $$ = make_index(F_INDEX, $1, $3); }
  | primary '[' '<' comma_expression ']'            { $$ = make_index(F_RINDEX, $1, $4); }
  | primary '[' comma_expression ".." ']'           { $$ = make_open_range(F_NE_RANGE, $1, $3); }
  | primary '[' '<' comma_expression ".." ']'       { $$ = make_open_range(F_RE_RANGE, $1, $4); }
  | primary '[' comma_expression ".." comma_expression ']'
                                                    { $$ = make_range(F_NN_RANGE, $1, $3, $5); }
  | primary '[' comma_expression ".." '<' comma_expression ']'
                                                    { $$ = make_range(F_NR_RANGE, $1, $3, $6); }
  | primary '[' '<' comma_expression ".." comma_expression ']'
                                                    { $$ = make_range(F_RN_RANGE, $1, $4, $6); }
  | primary '[' '<' comma_expression ".." '<' comma_expression ']'
                                                    { $$ = make_range(F_RR_RANGE, $1, $4, $7); }

  | function_pointer_open ':' ')'                   { $$ = named_pointer($1, nullptr); }
  | function_pointer_open ',' argument_items ':' ')'
                                                    { $$ = named_pointer($1, $3); }
  | "(:" comma_expression ':' ')'                   { $$ = end_functional($2); }
  | DOLLAR_PARAM                                    { $$ = functional_parameter($1); }
  | '$' '(' <function_context>                      { $$ = begin_bound_value(); }
    comma_expression ')'                            { $$ = end_bound_value($3, $4); }
  | TYPE_WORD <enclosing>                           { $$ = begin_anonymous_function($1); }
    '(' parameters ')' block                        { $$ = end_anonymous_function($2, $4, $6.node); }
;

function_pointer_open:
    FUNC_REF_OPEN
  | "(:" efun_override                              { $$ = efun_reference($2); }
;

guard_mark:
    %empty                                          { $$ = enter_context(CTX_GUARDED); }
;

// The variables of a guarded block stay in scope to the end of the block around it.
guarded_body:
    block                                           { $$ = $1.node; }
  | '(' comma_expression ')'                        { $$ = insert_pop_value($2); }
;

string_constant:
    string_literals
  | '(' string_constant ')'                         { $$ = $2; }
  | string_constant '+' string_constant             { $$ = scratch_join($1, $3); }
;

string_literals:
    STRING_LITERAL
  | string_literals STRING_LITERAL                  { $$ = scratch_join($1, $2); }
;

pair_list:
    %empty                                          { $$ = list_head(nullptr); }
  | pair_items                                      { $$ = list_head($1); }
  | pair_items ','                                  { $$ = list_head($1); }
;

pair_items:
    pair                                            { $$ = append_element(nullptr, $1, 2); }
  | pair_items ',' pair                             { $$ = append_element($1, $3, 2); }
;

pair:
    expression ':' expression                       { $$ = element_node(two_values_node($1, $3)); }
;

// Calls

function_call:
    KNOWN_NAME '(' call_mark argument_list ')'      { $$ = call_known_name($1, $4); }
  | call_name '(' call_mark argument_list ')'       { $$ = call_new_or_inherited($1, $4); }
  | efun_override '(' call_mark argument_list ')'   { $$ = call_efun_row($1, $4); }
  | "new" '(' call_mark argument_list ')'           { $$ = call_efun_row(new_efun, $4); }
  | "new" '(' "class" KNOWN_NAME class_initialisers ')'
                                                    { $$ = new_instance($4->name, $5); }
  | "new" '(' "class" NEW_NAME class_initialisers ')'
                                                    { $$ = new_instance($4, $5); }
  | primary "->" identifier '(' call_mark argument_list ')'
                                                    { $$ = call_through_arrow($1, $3, $6); }
  | '(' '*' comma_expression ')' '(' call_mark argument_list ')'
                                                    { $$ = call_function_value($3, $7); }
;

// Its place on the parser's stack is part of the limit on how deep calls nest.
call_mark:
    %empty
;

call_name:
    NEW_NAME
  | "::" identifier                                 { $$ = inherited_name("", $2); }
  | TYPE_WORD "::" identifier                       { $$ = inherited_name(compiler_type_names[$1], $3); }
  | identifier "::" identifier                      { $$ = inherited_name($1, $3); }
;

efun_override:
    "efun" "::" identifier                          { $$ = overridden_efun($3); }
  | "efun" "::" "new"                               { $$ = permitted_override(new_efun, "new"); }
;

argument_list:
    %empty                                          { $$ = list_head(nullptr); }
  | argument_items                                  { $$ = list_head($1); }
  | argument_items ','                              { $$ = list_head($1); }
;

argument_items:
    argument_item                                   { $$ = append_element(nullptr, $1); }
  | argument_items ',' argument_item                { $$ = append_element($1, $3); }
;

argument_item:
    expression                                      { $$ = element_node($1); }
  | expression "..."                                { $$ = element_node($1, ELEMENT_SPREAD); }
;

class_initialisers:
    %empty                                          { $$ = nullptr; }
  | class_initialisers ',' class_initialiser        { $$ = $3; $$->r.expr = $1; }
;

class_initialiser:
    identifier ':' expression                       { $$ = member_initialiser($1, $3); }
;

%%

void varlo::parse_source_file() {
    // The last parse may have been abandoned anywhere.
    in_function_definition = false;
    set_context(0);
    yyparse();
}
