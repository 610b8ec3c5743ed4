// Destruction. An object leaves the world at once, and gives up its variables and actions at the
// top of the next main-loop cycle, when none of its code can be running.
#include "driver/actions.h"
#include "driver/backend.h"
#include "driver/call_out.h"
#include "driver/master.h"
#include "driver/shadows.h"
#include "driver/simulate.h"
#include "editor/ed.h"
#include "network/comm.h"
#include "network/socket_efuns.h"
#include "packages/parser/parser.h"

namespace varlo {
namespace {

// An object whose destruction waits for its shadows and its contents.
struct doomed_t {
    object_t* ob;
    bool begun = false;
    // Where its contents are offered to go: its environment when they are first asked, even if it
    // is moved on meanwhile. Destruction only queues a record, so the pointer stays valid.
    bool contents_begun = false;
    object_t* environment = nullptr;
};

// The last goes first. Containers nest too deeply for the native stack.
using doomed_stack_t = growing_array_t<doomed_t>;

void release_sockets_and_rules(object_t* ob) {
    if (ob->flags & O_HAS_SOCKETS) close_referencing_sockets(ob);
    if (ob->pinfo) parse_free(ob);
}

void end_snooping(object_t* ob) {
    for (interactive_t* user : std::span(all_users, max_users)) {
        if (user && user->snooped_by == ob) user->snooped_by = nullptr;
    }
    ob->flags &= ~O_SNOOPING;
}

// The step that cannot fail, for an object that has given up its name. It runs no LPC code, and
// takes nothing for granted: the code that ran on the way here may have undone any earlier step.
void retire(object_t* ob) {
    loaded_program(ob);
    remove_object_from_stack(ob);
    release_sockets_and_rules(ob);
    if (ob->flags & O_HAS_ED_BUFFER) object_discard_ed_buffer(ob);
    if (ob->flags & O_SNOOPING) end_snooping(ob);
    unlink_shadow(ob);
    while (ob->contains) leave_environment(ob->contains);
    leave_environment(ob);
    remove_actions_defined_by(ob);
    remove_living_name(ob);
    set_heart_beat(ob, 0);
    add_objects(ob->stats, -1);

    unlink_object(&obj_list, ob);
    link_object(&obj_list_destruct, ob);
    ob->flags |= O_DESTRUCTED;
    orphan_call_outs(ob);
    if (ob->interactive) remove_interactive(ob, true);
    if (ob->flags & O_HIDDEN) --num_hidden;
}

// Loads a fresh copy under the name of a vital object. If that fails, the old one has its name
// back.
object_t* load_successor(object_t* old) {
    bool loaded = false;
    cleanup_t reinstate{[&] {
        if (loaded) return;
        if (object_t* const half_made = lookup_object_hash(old->name)) discard_object(half_made);
        enter_object_hash(old);
    }};
    remove_object_hash(old);
    push_error_handler(reinstate);

    object_t* const successor = int_load_object(old->name);
    loaded = successor && successor == lookup_object_hash(old->name);
    pop_stack();
    if (!loaded) error("Destruct on vital object failed: new copy failed to reload.");
    return successor;
}

void replace_vital_object(object_t* ob) {
    // One without its name is being replaced already, further out.
    if (!holds_its_name(ob)) return;
    object_t* const successor = load_successor(ob);
    if (ob == master_ob) set_master(successor);
    if (ob == simul_efun_ob) set_simul_efun(successor);
    retire(ob);
}

void begin_destruction(object_t* ob) {
    release_sockets_and_rules(ob);
    remove_object_from_stack(ob);
}

// Once its shadows are gone, so that a chain is traced from the top down.
void trace_destruction(const object_t* ob) {
    if (tracing(DEBUG_D_FLAG)) trace(DEBUG_D_FLAG, "Deobject_t /%s (ref %u)", ob->name, ob->ref);
}

void finish_destruction(object_t* ob) {
    if (ob->flags & O_HAS_ED_BUFFER) {
        object_save_ed_buffer(ob);
        if (is_destructed(ob)) return;
    }
    if (is_vital(ob)) {
        leave_environment(ob);
        replace_vital_object(ob);
    } else {
        discard_object(ob);
    }
}

// Gives the first object inside its chance to move out. True when it has not taken it.
bool ask_to_leave(object_t* item, object_t* container, object_t* environment) {
    object_t* const outer_restriction = restrict_destruct;
    push_object(environment);
    restrict_destruct = item;
    apply("move_or_destruct", item, 1, ORIGIN_DRIVER);
    restrict_destruct = outer_restriction;
    return container->contains == item;
}

// Does the next piece of work on the last of the doomed.
void destruction_step(doomed_stack_t* doomed) {
    object_t* const ob = doomed->back().ob;
    if (is_destructed(ob)) {
        doomed->pop_back();
        return;
    }
    if (!std::exchange(doomed->back().begun, true)) begin_destruction(ob);
    if (ob->shadowing) unlink_shadow(ob);

    if (ob->shadowed) {
        for (object_t* shadow = ob->shadowed; shadow; shadow = shadow->shadowed) {
            doomed->push_back({shadow});
        }
        return;
    }
    if (doomed_t& entry = doomed->back(); !std::exchange(entry.contents_begun, true)) {
        trace_destruction(ob);
        entry.environment = ob->super;
    }
    if (object_t* const item = ob->contains) {
        if (ask_to_leave(item, ob, doomed->back().environment)) doomed->push_back({item});
    } else {
        doomed->pop_back();
        finish_destruction(ob);
    }
}

void destruct_with_dependants(object_t* ob) {
    doomed_stack_t doomed{TAG_TEMPORARY, "destruct_object"};
    cleanup_t tidy_up{[&doomed, outer_restriction = restrict_destruct] {
        doomed.release();
        // An error has lifted the restriction, but a throw() has not.
        if (restrict_destruct) restrict_destruct = outer_restriction;
    }};
    push_error_handler(tidy_up);
    doomed.push_back({ob});
    while (!doomed.empty()) destruction_step(&doomed);
    pop_stack();
}

void destruct2(object_t* ob) {
    if (tracing(DEBUG_D_FLAG)) {
        trace(DEBUG_D_FLAG, "Destruct-2 object /%s (ref %u)", ob->name, ob->ref);
    }
    clear_variables(variables_of(ob));
    free_actions_of(ob);
    // Its code may have run on after its destruction.
    release_sockets_and_rules(ob);

    unlink_object(&obj_list_destruct, ob);
    link_object(&obj_list_dangling, ob);
    ++tot_dangling_object;
    free_object(ob, "destruct_object");
}

}  // namespace

void destruct_object(object_t* ob) {
    if (is_destructed(ob)) return;
    if (ob->contains || ob->shadowed || ob->shadowing) {
        destruct_with_dependants(ob);
    } else {
        begin_destruction(ob);
        trace_destruction(ob);
        finish_destruction(ob);
    }
}

void discard_object(object_t* ob) {
    if (is_destructed(ob) || is_vital(ob)) return;
    remove_object_hash(ob);
    retire(ob);
}

void free_destructed_objects() {
    while (obj_list_destruct) destruct2(obj_list_destruct);
}

}  // namespace varlo
