%code requires {
#include "compiler/identifiers.h"
#include "compiler/trees.h"
}

%code {
#include "compiler/compiler.h"
#include "compiler/lex.h"
using namespace varlo;
}

%union {
    int number;
    float real;
    char* string;
    int type;
    varlo::ident_hash_elem_t* ihe;
    varlo::parse_node_t* node;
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

%%

source_file: %empty ;
