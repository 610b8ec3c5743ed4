// What the driver's records say about objects: living names, heart beats, shadows and variables.

#include <utility>

#include "driver/actions.h"
#include "driver/backend.h"
#include "driver/object.h"
#include "driver/save_files.h"
#include "driver/shadows.h"
#include "efuns/efunctions.h"
#include "interpreter/function.h"

namespace varlo {
namespace {

// As many of them as an array may hold.
template <class Visit>
void for_each_named_living(bool hidden_too, Visit visit) {
    // Counts down across all the chains together. At 0 the inner loop no longer starts, and the
    // remaining chains are passed over.
    int room = max_array_size;
    for (object_t* chain : hashed_living) {
        for (object_t* ob = chain; ob && room > 0; ob = ob->next_hashed_living) {
            if (!(ob->flags & O_ENABLE_COMMANDS)) continue;
            if (!hidden_too && (ob->flags & O_HIDDEN)) continue;
            visit(ob);
            --room;
        }
    }
}

// Gives the variable's own cell in the current object, so a caller can read it or replace it. An
// unknown name raises an error and does not return.
svalue_t& variable_named(const char* name) {
    const int index = find_global_variable(loaded_program(current_object), name);
    if (index < 0) error("No variable named '%s'!\n", name);
    return current_object->variables[index];
}

}  // namespace

void f_named_livings() {
    // The master is asked first, since what it does can change the table.
    bool any_hidden = false;
    for_each_named_living(true,
                          [&](const object_t* ob) { any_hidden |= (ob->flags & O_HIDDEN) != 0; });
    // valid_hide() is called only if the first pass met a hidden object. The second pass walks the
    // table afresh, so it holds no pointer from before that call.
    const bool hidden_too = any_hidden && valid_hide(current_object);

    object_list_t found;
    for_each_named_living(hidden_too, [&](object_t* ob) { found.push_back(ob); });
    array_t* result = array_of_objects(found.items(), "named_livings");
    found.release();
    push_refed_array(result);
}

void f_heart_beats() {
    push_refed_array(get_heart_beats());
}

void f_remove_shadow() {
    object_t* ob = sp->u.ob;
    // Read first, because unlink_shadow() changes these links.
    const bool was_in_chain = ob->shadowing || ob->shadowed;
    unlink_shadow(ob);
    efun_return({sp, 1}, number_cell(was_in_chain));
}

void f_fetch_variable() {
    // The value is copied before efun_return() drops the argument, whose string is the name being
    // looked up.
    efun_return({sp, 1}, copy_of(variable_named(sp->u.string)));
}

void f_store_variable() {
    const auto args = efun_arguments();
    // The swap moves the new value into the variable and leaves the old one in the argument's
    // cell, where efun_return() drops it with the rest. If the name is unknown, the error comes
    // before anything has moved.
    std::swap(variable_named(args[0].u.string), args[1]);
    efun_return(args);
}

void f_function_owner() {
    efun_return({sp, 1}, object_value(sp->u.fp->hdr.owner, "function_owner"));
}

void f_query_replaced_program() {
    const auto args = efun_arguments();
    // Without an argument the current object is asked. The result is 0 if no name is recorded.
    const char* name = (args.empty() ? current_object : args[0].u.ob)->replaced_program;
    efun_return(args, name ? malloced_string_cell(add_slash(name)) : const0);
}

}  // namespace varlo
