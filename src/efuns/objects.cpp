// The efuns that make, find, move, shadow and destruct objects, and that ask about them.
#include "base/clock.h"
#include "driver/backend.h"
#include "driver/master.h"
#include "driver/queries.h"
#include "driver/shadows.h"
#include "driver/simulate.h"
#include "driver/swap.h"
#include "efuns/efunctions.h"
#include "interpreter/function.h"
#include "network/comm.h"
#include "values/array.h"

namespace varlo {
namespace {

// The results of inherits().
enum Descent { NOT_INHERITED = 0, INHERITED = 1, OLDER_VERSION_INHERITED = 2 };

// For the efuns of one argument, which do not use st_num_arg.
void replace_argument(svalue_t result) {
    efun_return({sp, 1}, result);
}

svalue_t object_or_zero(object_t* ob, const char* from) {
    return is_alive(ob) ? object_cell(add_ref(ob, from)) : const0;
}

object_t* if_visible(object_t* ob) {
    return ob && object_visible(ob) ? ob : nullptr;
}

svalue_t has_flag(const svalue_t& value, uint16_t flag) {
    return number_cell(value.type == T_OBJECT && (value.u.ob->flags & flag));
}

// It is not worth reading a program back from the swap file for these.
void list_parents(array_t* (*list)(const object_t*)) {
    const object_t* const ob = sp->u.ob;
    replace_argument(array_cell(ob->flags & O_SWAPPED ? &the_null_array : list(ob)));
}

Descent inherits(const program_t* heir, const program_t* ancestor) {
    for (const inherit_t& parent : heir->inherits()) {
        if (parent.prog == ancestor) return INHERITED;
        if (parent.prog->name == ancestor->name) return OLDER_VERSION_INHERITED;
        if (inherits(parent.prog, ancestor) != NOT_INHERITED) return INHERITED;
    }
    return NOT_INHERITED;
}

// Returns the object that the current one now lies on, or null when it is refused.
object_t* start_shadowing(object_t* victim) {
    if (victim == current_object) error("shadow: Can't shadow self\n");
    if (!validate_shadowing(victim) || is_destructed(current_object)) return nullptr;
    object_t* top = victim;
    while (top->shadowed) top = top->shadowed;
    current_object->shadowing = top;
    top->shadowed = current_object;
    return top;
}

bool is_running(const object_t* ob) {
    return ob == current_object ||
           std::any_of(control_stack, csp + 1,
                       [ob](const control_stack_t& frame) { return frame.ob == ob; });
}

void check_rebinding(const funptr_t* function, object_t* owner) {
    if (function->hdr.type == (FP_LOCAL | FP_NOT_BINDABLE)) {
        error("Illegal to rebind a pointer to a local function.\n");
    }
    if (function->hdr.type & FP_NOT_BINDABLE) {
        error("Illegal to rebind a functional that references globals or local functions.\n");
    }
    push_object(current_object);
    push_object(function->hdr.owner);
    push_object(owner);
    if (!is_true(apply_master_ob(APPLY_VALID_BIND, 3)) || is_destructed(owner)) {
        error("Master object denied permission to bind() function pointer.\n");
    }
}

}  // namespace

// Making, finding and ending

void f__new() {
    const auto args = efun_arguments();
    object_t* const clone = clone_object(args[0].u.string, static_cast<int>(args.size()) - 1);
    efun_return(args, object_or_zero(clone, "f_clone_object"));
}

void f_find_object() {
    const auto args = efun_arguments();
    const char* const name = args[0].u.string;
    object_t* const ob = args[1].u.number ? find_object(name) : find_object2(name);
    efun_return(args, object_or_zero(if_visible(ob), "find_object"));
}

void f_destruct() {
    if (restrict_destruct && restrict_destruct != sp->u.ob) {
        error("Only this_object() can be destructed from move_or_destruct.\n");
    }
    destruct_object(sp->u.ob);
    pop_stack();
}

void f_reload_object() {
    reload_object(sp->u.ob);
    pop_stack();
}

void f_master() {
    push_refed(object_or_zero(master_ob, "master"));
}

void f_children() {
    replace_argument(array_cell(children(sp->u.string)));
}

void f_file_name() {
    replace_argument(malloced_string_cell(add_slash(sp->u.ob->name)));
}

void f_clonep() {
    replace_argument(has_flag(*sp, O_CLONE));
}

void f_virtualp() {
    replace_argument(has_flag(*sp, O_VIRTUAL));
}

// Environments and inventories

void f_move_object() {
    object_t* const destination =
        sp->type == T_OBJECT ? sp->u.ob : if_visible(find_object(sp->u.string));
    if (!destination) error("move_object failed: could not find destination\n");
    move_object(current_object, destination);
    pop_stack();
}

void f_environment() {
    const auto args = efun_arguments();
    const object_t* const ob = args.empty() ? current_object : args[0].u.ob;
    if (is_destructed(ob)) error("environment() of destructed object.\n");
    efun_return(args, object_or_zero(if_visible(ob->super), "environment"));
}

void f_present() {
    const auto args = efun_arguments();
    object_t* const environment = args.size() > 1 ? args[1].u.ob : nullptr;
    if (environment) try_reset(environment);
    efun_return(args, object_or_zero(if_visible(object_present(&args[0], environment)), "present"));
}

void f_all_inventory() {
    replace_argument(array_cell(all_inventory(sp->u.ob, false)));
}

void f_deep_inventory() {
    replace_argument(array_cell(deep_inventory(sp->u.ob, false)));
}

void f_first_inventory() {
    replace_argument(object_or_zero(first_inventory(sp), "first_inventory"));
}

void f_next_inventory() {
    replace_argument(object_or_zero(first_visible(sp->u.ob->next_inv), "next_inventory(ob) : 1"));
}

// Programs

void f_function_exists() {
    const auto args = efun_arguments();
    object_t* const ob = args.size() > 1 ? args[1].u.ob : current_object;
    const bool hidden_too = optional_number(args, 2) != 0;
    const char* const definer =
        is_destructed(ob) ? nullptr : function_exists(args[0].u.string, ob, hidden_too);
    if (!definer) return efun_return(args, const0);
    const std::string_view file = definer;
    efun_return(args, malloced_string_cell(add_slash(file.substr(0, file.size() - 2))));
}

void f_inherits() {
    const auto args = efun_arguments();
    const object_t* const ancestor = find_object2(args[0].u.string);
    efun_return(args, number_cell(ancestor ? inherits(loaded_program(args[1].u.ob), ancestor->prog)
                                           : NOT_INHERITED));
}

void f_shallow_inherit_list() {
    list_parents(inherit_list);
}

void f_deep_inherit_list() {
    list_parents(deep_inherit_list);
}

void f_swap() {
    object_t* const ob = sp->u.ob;
    if (!(ob->flags & O_SWAPPED) && !is_running(ob)) swap(ob);
    pop_stack();
}

void f_bind() {
    const auto args = efun_arguments();
    const funptr_t* const function = args[0].u.fp;
    object_t* const owner = args[1].u.ob;
    if (function->hdr.owner == owner) return pop_stack();
    check_rebinding(function, owner);
    efun_return(args, function_cell(rebind_funp(function, owner)));
}

// Shadows

void f_shadow() {
    const auto args = efun_arguments();
    object_t* const victim = args[0].u.ob;
    efun_return(args, args[1].u.number ? object_or_zero(start_shadowing(victim), "shadow(ob, 1)")
                                       : object_or_zero(victim->shadowed, "shadow(ob, 0)"));
}

void f_query_shadowing() {
    replace_argument(object_or_zero(sp->u.ob->shadowing, "query_shadowing(ob)"));
}

// Properties

void f_query_privs() {
    const char* const privileges = sp->u.ob->privs;
    replace_argument(privileges ? shared_string_cell(ref_string(privileges)) : const0);
}

void f_set_privs() {
    const auto args = efun_arguments();
    set_privs(args[0].u.ob, args[1].type == T_STRING ? args[1].u.string : nullptr);
    efun_return(args);
}

void f_set_heart_beat() {
    set_heart_beat(current_object, sp->u.number);
    pop_stack();
}

void f_query_heart_beat() {
    replace_argument(number_cell(query_heart_beat(sp->u.ob)));
}

void f_set_hide() {
    const bool hide = sp->u.number != 0;
    pop_stack();
    object_t* const ob = current_object;
    if (is_destructed(ob) || !valid_hide(ob) || is_destructed(ob)) return;
    if (hide == ((ob->flags & O_HIDDEN) != 0)) return;

    ob->flags ^= O_HIDDEN;
    const int change = hide ? 1 : -1;
    num_hidden += change;
    if (ob->interactive) num_hidden_users += change;
}

void f_set_reset() {
    const auto args = efun_arguments();
    if (args.size() > 1) {
        args[0].u.ob->next_reset = current_time + args[1].u.number;
    } else {
        schedule_reset(args[0].u.ob);
    }
    efun_return(args);
}

}  // namespace varlo
