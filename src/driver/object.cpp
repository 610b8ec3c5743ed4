/*
 * Carries an object's record from allocation through creation, resets and reloading to its
 * release. A new record starts with undefined variables; call_create then runs the initialisers
 * and create(), and reload_object clears the variables and goes through call_create again. Resets
 * are lazy: schedule_reset sets a due time, and try_reset acts on it when the object is next used.
 * The O_RESET_STATE flag marks an object as fresh, so that it is not reset again while the flag
 * stands. Release comes last and needs an object that is destructed and in the dangling list.
 */
#include "driver/object.h"

#include "base/clock.h"
#include "base/settings.h"
#include "driver/actions.h"
#include "driver/backend.h"
#include "driver/call_out.h"
#include "driver/command_giver.h"
#include "driver/shadows.h"
#include "driver/simulate.h"
#include "driver/swap.h"
#include "interpreter/apply.h"
#include "network/socket_efuns.h"
#include "packages/parser/parser.h"
#include "values/marks.h"

namespace varlo {

object_t* get_empty_object(int num_variables) {
    const int64_t size = object_size(num_variables);
    // The last argument is the space beyond the record itself: three variables add three slots,
    // and none still adds one. The fill below covers the same number of slots.
    auto* ob = allocate_record<object_t>(TAG_OBJECT, "get_empty_object", size - sizeof(object_t));
    std::fill_n(ob->variables, std::max(num_variables, 1), const0u);
    ++tot_alloc_object;
    tot_alloc_object_size += size;
    return ob;
}

void dealloc_object(object_t* ob, const char* from) {
    if (tracing(DEBUG_D_FLAG)) trace(DEBUG_D_FLAG, "free_object: /%s.\n", ob->name);
    if (!is_destructed(ob)) {
        fatal("FATAL: Object %p /%s ref count 0, but not destructed (from %s).\n",
              static_cast<void*>(ob), ob->name, from);
    }
    if (ob->interactive) fatal("Tried to free an interactive object.\n");
    if (INTERNAL_CHECKS && holds_its_name(ob)) {
        fatal("Freeing object /%s but name still in name table", ob->name);
    }

    if (ob->swap_num != -1) remove_swap_file(ob);
    // The size depends on the program's variable count, so it has to be subtracted before the
    // program is released.
    tot_alloc_object_size -= object_size(ob->prog->num_variables_total);
    free_prog(ob->prog);
    if (ob->replaced_program) free_malloced_string(ob->replaced_program);
    set_privs(ob, nullptr);
    if (tracing(DEBUG_D_FLAG)) trace(DEBUG_D_FLAG, "Free object /%s\n", ob->name);
    // The name goes last of the object's texts, because the messages above still print it.
    debugfree(ob->name);

    unlink_object(&obj_list_dangling, ob);
    --tot_dangling_object;
    --tot_alloc_object;
    debugfree(ob);
}

// Overwrites both links, so the object must already be out of any other list.
void link_object(object_t** list, object_t* ob) {
    ob->prev_all = nullptr;
    ob->next_all = *list;
    if (*list) (*list)->prev_all = ob;
    *list = ob;
}

void unlink_object(object_t** list, object_t* ob) {
    // This refers to the pointer that leads to the object, either its predecessor's link or the
    // list head, so one assignment serves both cases. An object without a predecessor that is not
    // the head of this list is caught by the check.
    object_t*& link_to_it = ob->prev_all ? ob->prev_all->next_all : *list;
    if (link_to_it != ob) fatal("Failed to delete object.\n");
    link_to_it = ob->next_all;
    if (ob->next_all) ob->next_all->prev_all = ob->prev_all;
    ob->next_all = ob->prev_all = nullptr;
}

std::span<svalue_t> variables_of(object_t* ob) {
    return {ob->variables, ob->prog->num_variables_total};
}

void clear_variables(std::span<svalue_t> variables) {
    for (svalue_t& variable : variables) assign_svalue(&variable, &const0u);
}

void set_privs(object_t* ob, const char* privileges) {
    const char* const previous = ob->privs;
    // The new string is made before the old one is released, so the argument may be the object's
    // current privileges.
    ob->privs = privileges ? make_shared_string(privileges) : nullptr;
    if (previous) free_string(previous);
}

void schedule_reset(object_t* ob) {
    // With a setting of 1800, the reset is due 900 plus random_number(900) after the current time.
    // The random part spreads out objects that were scheduled together.
    const int half = setting(Setting::time_to_reset) / 2;
    ob->next_reset = current_time + half + random_number(half);
}

void call_create(object_t* ob, int num_arg) {
    schedule_reset(ob);
    loaded_program(ob);
    call___INIT(ob);
    if (is_destructed(ob)) {
        // The arguments are normally consumed by the call to create(). As that call is not made
        // here, they must be taken off the stack by hand.
        pop_n_elems(num_arg);
        return;
    }
    apply("create", ob, num_arg, ORIGIN_DRIVER);
    ob->flags |= O_RESET_STATE;
}

void reset_object(object_t* ob) {
    schedule_reset(ob);
    save_command_giver(nullptr);
    // If the apply yields nothing, the object is no longer marked as one that will reset.
    if (!apply("reset", ob, 0, ORIGIN_DRIVER)) ob->flags &= ~O_WILL_RESET;
    restore_command_giver();
    ob->flags |= O_RESET_STATE;
}

void try_reset(object_t* ob) {
    // A reset is due only once its time has passed: set for 100, it does not run at 100 but at
    // 101.
    if (ob->next_reset >= current_time || (ob->flags & O_RESET_STATE)) return;
    trace(DEBUG_D_FLAG, "(lazy) RESET /%s\n", ob->name);
    ob->flags |= O_RESET_STATE;
    reset_object(ob);
}

void reload_object(object_t* ob) {
    loaded_program(ob);
    clear_variables(variables_of(ob));
    if (ob->flags & O_HAS_SOCKETS) close_referencing_sockets(ob);

    // Only an object that is not a shadow itself loses the shadows on it. Each is unlinked first,
    // so that it is destructed on its own and not as part of the chain.
    while (ob->shadowed && !ob->shadowing) {
        object_t* const shadow = ob->shadowed;
        unlink_shadow(shadow);
        destruct_object(shadow);
    }
    // Destructing the shadows may have led to the destruction of this object too.
    if (is_destructed(ob)) return;
    unlink_shadow(ob);

    // The living name, heart beat and call outs go before create() runs, so that those which
    // create() sets up are kept.
    remove_living_name(ob);
    set_heart_beat(ob, 0);
    remove_all_call_out(ob);
    call_create(ob, 0);
}

void mark_object(object_t* ob) {
    claim_block(ob->name, TAG_OBJECT_NAME);
    mark_string(ob->replaced_program);
    mark_string(ob->privs);
    mark_string(ob->living_name);
    for (const sentence_t* action = ob->sent; action; action = action->next) mark_sentence(action);
    if (ob->pinfo) parser_mark(ob->pinfo);
    // Without a program there is no count of the variables, so the marking ends here.
    if (!ob->prog) return;
    ++ob->prog->extra_ref;
    for (const svalue_t& variable : variables_of(ob)) mark_svalue(&variable);
}

}  // namespace varlo
