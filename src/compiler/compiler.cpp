/*
 * Runs one compile from start to finish and cleans up after it. compile_file() resets the shared
 * state in prolog(), lets the grammar fill the trees and blocks, and has epilog() turn them into a
 * program. clean_parser() then empties the tables whether or not a program came out. Failure
 * travels in num_parse_error and inherit_file, which epilog() tests.
 */
#include "compiler/compiler.h"

#include "base/errors.h"
#include "compiler/assembly.h"
#include "compiler/classes.h"
#include "compiler/declarations.h"
#include "compiler/emitter.h"
#include "compiler/identifiers.h"
#include "compiler/lex.h"
#include "compiler/locals.h"
#include "compiler/scratchpad.h"
#include "compiler/upcalls.h"
#include "values/stralloc.h"

namespace varlo {

namespace {

// The master runs LPC code during a compile, and that code may try to load an object.
bool guard = false;

void prolog(int fd, const char* name) {
    num_parse_error = 0;
    global_modifiers = 0;
    exact_types = 0;
    var_defined = false;
    comp_trees[TREE_MAIN] = comp_trees[TREE_INIT] = nullptr;

    current_file = make_shared_string(name);
    current_file_id = add_program_file(name);
    // Done before the parse, so that the file's own text finds these classes already numbered.
    if (const program_t* simul_efuns = simul_efun_program()) copy_structures(simul_efuns);
    start_new_file(fd);
}

// Makes the code of the global initialisers the body of a hidden function.
void define_initialiser() {
    parse_node_t* function = new_node_no_line();
    function->kind = NODE_FUNCTION_DEF;
    function->v.number =
        define_new_function(GLOBAL_INIT_NAME, 0, 0, DECL_HIDDEN | FUNC_STRICT_TYPES, TYPE_VOID);
    function->l.number = 0;
    // The collected initialisers come first, then a return without a value. The finished function
    // replaces them in comp_trees[TREE_INIT].
    function->r.expr = two_values_node(comp_trees[TREE_INIT], return_node(nullptr));
    comp_trees[TREE_INIT] = function;
}

program_t* epilog() {
    if (num_parse_error > 0 || inherit_file) return nullptr;
    show_overload_warnings();
    if (comp_trees[TREE_INIT]) define_initialiser();

    handle_functions();
    generate_program();
    if (mem_block<CB_CODE>.size() > MAX_PROGRAM_SIZE) yyerror("Program too large");
    if (!tables_fit_program()) program_too_large();
    // Generating code and checking sizes can both report errors after the first test, so the count
    // is tested again before anything is assembled.
    if (num_parse_error > 0) return nullptr;

    program_t* prog = assemble_program();
    swap_line_numbers(prog);
    reference_prog(prog, "epilog");
    return prog;
}

// A finished program has taken its references out of the blocks, so those left here are spare.
void release_references() {
    for (const function_t& function : mem_block<CB_FUNCTIONS>) {
        if (function.name) free_string(function.name);
    }
    for (const char* name : mem_block<CB_VAR_NAMES>) free_string(name);
    for (const inherit_t& parent : mem_block<CB_INHERITS>) free_prog(parent.prog);
    release_prog_strings();
}

template <CompileBlock... blocks>
void release_blocks() {
    (mem_block<blocks>.release(), ...);
}

void clean_parser() {
    end_new_file();
    free_string(current_file);
    current_file = nullptr;

    // This walks the blocks to find what to free, so it must come before release_blocks().
    release_references();
    // CB_STRINGS is not in this list, because release_prog_strings() has dealt with the string
    // table.
    release_blocks<CB_CODE, CB_FUNCTIONS, CB_VAR_NAMES, CB_VAR_TYPES, CB_LINE_NUMBERS, CB_FILE_INFO,
                   CB_INHERITS, CB_CLASS_DEFS, CB_CLASS_MEMBERS, CB_ARG_TYPES, CB_ARG_INDEX,
                   CB_CASES, CB_FUNCTION_DEFS, CB_ALL_VARIABLES, CB_ALIASES>();
    release_overload_warnings();
    release_function_numbers();
    release_tree();
    scratch_destroy();
    clean_up_locals();
    free_unused_identifiers();
}

}  // namespace

program_t* compile_file(int fd, const char* name) {
    // A nested call raises before it touches guard or a table, so the compile under way keeps its
    // state and stays guarded.
    if (guard) error("Object cannot be loaded during compilation.\n");
    guard = true;
    prolog(fd, name);
    parse_source_file();
    program_t* prog = epilog();
    clean_parser();
    guard = false;
    return prog;
}

}  // namespace varlo
