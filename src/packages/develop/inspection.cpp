// The efuns that show a developer what the driver holds.
#include "compiler/program.h"
#include "driver/heap_audit.h"
#include "driver/memory_reports.h"
#include "driver/object.h"
#include "efuns/efunctions.h"
#include "values/array.h"
#include "values/outbuffer.h"

namespace varlo {
namespace {

// LPC callers pass these values as the first argument of debug_info(), so 0, 1 and 2 keep their
// meaning only while the order stays as it is.
enum Subject { ABOUT_OBJECT, ABOUT_PROGRAM, ABOUT_VARIABLES };

struct flag_label_t {
    int flag;
    const char* label;
};

// The labels carry their own padding, because describe_object() prints them with a plain %s.
constexpr flag_label_t OBJECT_FLAGS[] = {
    {O_HEART_BEAT, "O_HEART_BEAT      "},
    {O_ENABLE_COMMANDS, "O_ENABLE_COMMANDS "},
    {O_CLONE, "O_CLONE           "},
    {O_VIRTUAL, "O_VIRTUAL         "},
    {O_DESTRUCTED, "O_DESTRUCTED      "},
    {O_SWAPPED, "O_SWAPPED         "},
    {O_ONCE_INTERACTIVE, "O_ONCE_INTERACTIVE"},
    {O_RESET_STATE, "O_RESET_STATE     "},
    {O_WILL_CLEAN_UP, "O_WILL_CLEAN_UP   "},
    {O_WILL_RESET, "O_WILL_RESET"},
};

void describe_object(const object_t* ob, outbuffer_t* out) {
    for (const auto [flag, label] : OBJECT_FLAGS)
        outbuf_addv(out, "%s: %s\n", label, ob->flags & flag ? "TRUE" : "FALSE");
    outbuf_addv(out, "next_reset  : %d\n", static_cast<int>(ob->next_reset));
    outbuf_addv(out, "time_of_ref : %d\n", static_cast<int>(ob->time_of_ref));
    outbuf_addv(out, "ref         : %u\n", ob->ref);
    outbuf_addv(out, "extra_ref   : %u\n", ob->extra_ref);
    outbuf_addv(out, "swap_num    : %d\n", ob->swap_num);
    outbuf_addv(out, "name        : '/%s'\n", ob->name);
    outbuf_addv(out, "next_all    : OBJ(/%s)\n", ob->next_all ? ob->next_all->name : "NULL");
    if (ob == obj_list) outbuf_add(out, "This object is the head of the object list.\n");
    // The list is linked in one direction, so the predecessor is found by walking from the head.
    // The position counts the predecessor from 1: for the third object it prints 2. The head has
    // no predecessor and gets neither line, nor does an object that is not in the list.
    int position = 1;
    for (const object_t* other = obj_list; other; other = other->next_all, ++position) {
        if (other->next_all != ob) continue;
        outbuf_addv(out, "Previous object in object list: OBJ(/%s)\n", other->name);
        outbuf_addv(out, "position in object list:%d\n", position);
    }
}

void describe_program(const program_t* prog, outbuffer_t* out) {
    // The program is not loaded for the report, unlike in describe_variables(). A null pointer is
    // reported as it is.
    if (!prog) return outbuf_add(out, "Swapped\n");
    // Shows the number of entries and, in brackets, the bytes they take: 5 entries of 4 bytes give
    // "5 (20)".
    const auto add_table = [&](const char* name, int count, size_t entry_size, const char* end) {
        outbuf_addv(out, "%s %d (%zu)%s", name, count, count * entry_size, end);
    };
    outbuf_addv(out, "program ref's %u\n", prog->ref);
    outbuf_addv(out, "Name /%s\n", prog->name);
    outbuf_addv(out, "program size %d\n", prog->program_size);
    add_table("function flags table", prog->num_functions(), sizeof *prog->function_flags, " \n");
    add_table("compiler function table", prog->num_functions_defined, sizeof(function_t), " \n");
    outbuf_addv(out, "num strings %d\n", prog->num_strings);
    // A variable takes an entry in two tables, one for its name and one for its type, so both
    // sizes are added up.
    add_table("num vars", prog->num_variables_defined,
              sizeof(const char*) + sizeof *prog->variable_types, "\n");
    add_table("num inherits", prog->num_inherited, sizeof(inherit_t), "\n");
    outbuf_addv(out, "total size %d\n", prog->total_size);
}

// Printing a value calls the master, which may swap the program out again.
void describe_variables(object_t* ob, outbuffer_t* out) {
    // The condition calls loaded_program() anew for each variable, so that ob->prog is there again
    // when variable_name() reads it.
    for (int i = 0; i < loaded_program(ob)->num_variables_total; ++i) {
        outbuf_addv(out, "%s: ", variable_name(ob->prog, i));
        svalue_to_string(&ob->variables[i], out, 2);
        outbuf_addchar(out, '\n');
    }
}

}  // namespace

void f_debug_info() {
    const auto args = efun_arguments();
    object_t* ob = args[1].u.ob;
    outbuffer_t out;
    switch (args[0].u.number) {
        case ABOUT_OBJECT: describe_object(ob, &out); break;
        case ABOUT_PROGRAM: describe_program(ob->prog, &out); break;
        case ABOUT_VARIABLES: describe_variables(ob, &out); break;
        default: bad_arg(1, EFUN_debug_info);
    }
    efun_return(args, outbuf_take(&out));
}

// The argument's own reference does not count.
void f_refs() {
    const auto args = efun_arguments();
    // A type without a reference count gives -1, which cannot be mistaken for a count: a ref of 3
    // gives 2, and a value held by nothing but the stack gives 0.
    efun_return(
        args,
        number_cell(args[0].type & T_REFED ? static_cast<int>(args[0].u.refed->ref - 1) : -1));
}

void f_destructed_objects() {
    array_t* list = allocate_array(tot_dangling_object);
    // The list is pushed before it is filled, so the stack already owns it while the pairs are
    // being allocated.
    push_refed_array(list);
    // Nothing checks this pointer against the end of the list. The chain must have as many objects
    // as tot_dangling_object says.
    svalue_t* next = list->item;
    for (const object_t* ob = obj_list_dangling; ob; ob = ob->next_all) {
        array_t* pair = int_allocate_empty_array(2);
        pair->item[0] = shared_string_cell(make_shared_string(ob->name));
        // This is the raw count, without the deduction that f_refs() makes.
        pair->item[1] = number_cell(static_cast<int>(ob->ref));
        *next++ = array_cell(pair);
    }
}

void f_debugmalloc() {
    const auto args = efun_arguments();
    // The report is made before efun_return() drops the arguments, as the file name still belongs
    // to the stack.
    efun_return(args, dump_debugmalloc(args[0].u.string, args[1].u.number));
}

void f_set_malloc_mask() {
    set_malloc_mask(sp->u.number);
    pop_stack();
}

void f_check_memory() {
    const int flags = sp->u.number;
    // The argument leaves the stack before the check runs, hence the copy in flags.
    pop_stack();
    check_all_blocks(flags);
}

}  // namespace varlo
