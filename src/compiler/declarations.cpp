/*
 * Records functions and global variables under their names and settles what happens when a name is
 * declared again. define_new_function() asks may_redeclare() whether the new declaration counts,
 * finds or makes the entry in CB_FUNCTION_DEFS, and has describe_function() fill it in. An entry
 * with a null prog is the file's own and leads to CB_FUNCTIONS; otherwise it points at an
 * inherited function. A function keeps its number when the file's own version replaces an
 * inherited one, whereas each declaration of a variable gets a new runtime index.
 */
#include "compiler/declarations.h"

#include "base/errors.h"
#include "compiler/classes.h"
#include "compiler/locals.h"
#include "compiler/type_checks.h"
#include "values/stralloc.h"

namespace varlo {

namespace {

struct declaration_t {
    const char* name;
    int num_arg;
    int flags;
    int type;
};

void warn_of_return_type(const compiler_temp_t& old, int old_type, int type) {
    const type_text_t types = two_types_text(old_type, type);
    if (old.prog) {
        yywarnf("Function inherited from '/%s' does not match current function in return type %s",
                old.prog->name, types.text);
    } else {
        yywarnf("Previous function %s does not match current function in return type %s",
                old.flags & FUNC_PROTOTYPE ? "prototype" : "declaration", types.text);
    }
}

void compare_declarations(const compiler_temp_t& old, const declaration_t& declared) {
    const int old_type = return_type_of(old);
    if (old_type == TYPE_UNKNOWN) return;
    // DECL_VARARGS on either side excuses a different number of arguments.
    if (function_of(old).num_arg != declared.num_arg &&
        !((old.flags | declared.flags) & DECL_VARARGS)) {
        yywarn("Number of arguments disagrees with previous definition.");
    }
    if (!(old.flags & FUNC_STRICT_TYPES)) yywarn("Called function not compiled with type testing.");
    if (!compatible_types(declared.type, old_type)) {
        warn_of_return_type(old, old_type, declared.type);
    }
}

// Whether a declaration takes the place of the one that its name has.
bool may_redeclare(const compiler_temp_t& old, const declaration_t& declared) {
    if (old.flags & FUNC_ALIAS) fatal("Inconsistent aliasing of functions!\n");
    const bool is_prototype = declared.flags & FUNC_PROTOTYPE;
    // A second body in the same file is refused. A function that is inherited or has no code yet
    // may still be given one.
    if (!(old.flags & (FUNC_INHERITED | FUNC_NO_CODE)) && !is_prototype) {
        yyerrorf("Redeclaration of function %s.", declared.name);
        return false;
    }
    const int either = old.flags | declared.flags;
    // This reports the error without returning, so the later checks still run and the last line
    // still decides the result.
    if ((old.flags & DECL_NOMASK) && !(either & FUNC_NO_CODE)) {
        yyerrorf("Illegal to redefine 'nomask' function \"%s\"", declared.name);
    }
    if (exact_types && (either & FUNC_PROTOTYPE)) compare_declarations(old, declared);
    // A prototype takes effect only while the name has no code. After a body, the file's own or
    // inherited, it is ignored.
    return !is_prototype || (old.flags & FUNC_NO_CODE);
}

compiler_temp_t new_own_function(const char* name) {
    compiler_temp_t definition{};
    definition.u.index = mem_block<CB_FUNCTIONS>.size();
    mem_block<CB_FUNCTIONS>.push_back({make_shared_string(name), 0, 0, 0, 0});
    // Pushed in step with CB_FUNCTIONS, so that one index serves both blocks. -1 means that no
    // argument types are saved.
    mem_block<CB_ARG_INDEX>.push_back(-1);
    return definition;
}

int save_argument_types(int num_arg) {
    // The types are stored in a row and found by their start: with 7 entries in the block, two
    // arguments go to 7 and 8 and the result is 7.
    const int start = mem_block<CB_ARG_TYPES>.size();
    for (int i = 0; i < num_arg; ++i) {
        // A parameter that found no slot has been reported.
        mem_block<CB_ARG_TYPES>.push_back(i < max_num_locals ? type_of_locals_ptr[i] : TYPE_MIXED);
    }
    return start;
}

void describe_function(compiler_temp_t& definition, const declaration_t& declared, int num_local) {
    if (!(declared.flags & DECL_ACCESS)) fatal("No access level for function!\n");
    definition.flags = declared.flags | (exact_types ? FUNC_STRICT_TYPES : 0);

    function_t& function = function_of(definition);
    int& argument_types = mem_block<CB_ARG_INDEX>[definition.u.index];
    // Without exact_types no new types are saved. If a typed prototype had 2 arguments and this
    // declaration has 3, the index becomes -1; with 2 or fewer the earlier list still serves.
    if (exact_types && declared.num_arg > 0) {
        // A prototype has no body that could use its parameters.
        if (!(declared.flags & FUNC_PROTOTYPE)) warn_of_unused_locals(0);
        // Saving grows only CB_ARG_TYPES, so the references taken above into the two other blocks
        // stay valid.
        argument_types = save_argument_types(declared.num_arg);
    } else if (declared.num_arg > function.num_arg) {
        // The types of an earlier declaration do not reach to the end of this list.
        argument_types = -1;
    }
    function.type = declared.type;
    function.num_arg = declared.num_arg;
    function.num_local = num_local;
}

}  // namespace

int return_type_of(const compiler_temp_t& definition) {
    const int type = function_of(definition).type;
    // The file's own types are already in this program's numbering.
    return definition.prog ? fix_class_type(type, definition.prog) : type;
}

int define_new_function(const char* name, int num_arg, int num_local, int flags, int type) {
    const declaration_t declared{name, num_arg, flags, type};
    auto& definitions = mem_block<CB_FUNCTION_DEFS>;
    // A reference into the identifier, so assigning to it below is what registers the name.
    int& number = find_or_add_ident(name)->dn.function_num;
    if (number < 0) {
        number = definitions.size();
        definitions.push_back(new_own_function(name));
    } else if (!may_redeclare(definitions[number], declared)) {
        return -1;
    } else if (definitions[number].prog) {
        // The inherited definition is copied here before the next line overwrites its entry. The
        // entry's index does not change, so a number handed out earlier now leads to the file's
        // own function.
        mem_block<CB_ALIASES>.push_back({definitions[number], number});
        definitions[number] = new_own_function(name);
    }
    describe_function(definitions[number], declared, num_local);
    return number;
}

int define_variable(const char* name, int type) {
    const int index = mem_block<CB_ALL_VARIABLES>.size();
    int& global_num = find_or_add_ident(name)->dn.global_num;
    if (global_num < 0) {
        global_num = index;
        if (index > UINT8_MAX) yyerror("Too many global variables");
    } else {
        yywarnf("Redeclaration of global variable '%s'.", name);
        const int earlier = mem_block<CB_ALL_VARIABLES>[global_num].type;
        if (earlier & DECL_NOMASK) yyerrorf("Illegal to redefine 'nomask' variable \"%s\"", name);
        // A save file has room for only one variable of each name.
        if (!(earlier & DECL_NOSAVE)) type |= DECL_NOSAVE;
        // A hidden variable still gets its runtime index, but the name goes on meaning the earlier
        // one.
        if (!(type & DECL_HIDDEN)) global_num = index;
    }
    mem_block<CB_ALL_VARIABLES>.push_back({name, type});
    return index;
}

int define_new_variable(const char* name, int type) {
    var_defined = true;
    // The one reference made here belongs to CB_VAR_NAMES, and the entry in CB_ALL_VARIABLES
    // borrows the pointer.
    const char* shared = make_shared_string(name);
    const int index = define_variable(shared, type);
    mem_block<CB_VAR_NAMES>.push_back(shared);
    // The type is read back, because define_variable() may have added DECL_NOSAVE to it.
    mem_block<CB_VAR_TYPES>.push_back(mem_block<CB_ALL_VARIABLES>[index].type);
    return index;
}

}  // namespace varlo
