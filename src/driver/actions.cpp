/*
 * Keeps the list of actions on each living and the count of actions on each definer. add_action()
 * puts a sentence_t at the head of the command giver's list, and whatever takes an action off a
 * list here goes through unlink_action(), which corrects the definer's count and leaves word for a
 * parser. Since an action holds its definer without a reference, the removal functions must run
 * while the definer still exists and the environment links still describe the old place. Freed
 * records wait in sent_free for alloc_sentence(). The efuns at the end turn their arguments into
 * calls of these functions.
 */
#include "driver/actions.h"

#include <utility>

#include "driver/callbacks.h"
#include "driver/command_giver.h"
#include "driver/object.h"
#include "driver/queries.h"
#include "efuns/efunctions.h"
#include "values/array.h"
#include "values/marks.h"

namespace varlo {
namespace {

// Actions come and go with every move, so their records are kept for the next one.
sentence_t* sent_free = nullptr;

bool is_living(const object_t* ob) {
    return ob->flags & O_ENABLE_COMMANDS;
}

// Takes the address of the pointer that leads to the action, so the head of a list needs no
// special case. Afterwards *link is the next action.
void unlink_action(sentence_t** link, ActionRemoval cause) {
    sentence_t* action = std::exchange(*link, (*link)->next);
    illegal_sentence_action = cause;
    illegal_sentence_ob = action->ob;
    --action->ob->num_actions_defined;
    free_sentence(action);
}

// Takes from user the actions of each definer that passes the test.
template <class Test>
void remove_actions_if(object_t* user, Test must_go) {
    for (sentence_t** link = &user->sent; *link;) {
        const sentence_t* action = *link;
        if (!must_go(action->ob)) {
            // The link moves on only past an action that stays. After a removal it already leads
            // to the next one.
            link = &(*link)->next;
            continue;
        }
        // An action with a function pointer has no name to print.
        if (tracing(DEBUG_D_FLAG) && !(action->flags & SENT_FUNPTR)) {
            trace(DEBUG_D_FLAG, "--Unlinking sentence %s\n", action->function.s);
        }
        unlink_action(link, ActionRemoval::by_parting);
    }
}

void remove_actions_of_definer(const object_t* definer, object_t* user) {
    remove_actions_if(user, [&](const object_t* ob) { return ob == definer; });
}

void remove_sent(object_t* definer, object_t* user) {
    // A definer whose count is zero has no action anywhere, which saves the walk through user's
    // list.
    if (is_living(user) && definer->num_actions_defined > 0) {
        remove_actions_of_definer(definer, user);
    }
}

int count_own_actions(const object_t* ob) {
    int count = 0;
    for (const sentence_t* action = ob->sent; action; action = action->next) {
        count += action->ob == ob;
    }
    return count;
}

bool is_near(const object_t* definer, const object_t* user) {
    return definer == user || definer->super == user || definer->super == user->super ||
           definer == user->super;
}

// A shadow adds actions on behalf of the object at the bottom of its chain. Null if it may not.
object_t* definer_for(const svalue_t& function) {
    if (is_destructed(current_object)) return nullptr;
    object_t* definer = current_object;
    while (definer->shadowing) definer = definer->shadowing;
    // A shadow may not use a name to reach a static function of the object it shadows. A function
    // pointer is not subject to this test.
    if (definer == current_object || function.type != T_STRING) return definer;
    loaded_program(definer);
    return is_static(function.u.string, definer) ? nullptr : definer;
}

// Does nothing, and reports nothing, when the definer is refused, the command giver is gone or the
// two are not near each other.
void add_action(const svalue_t& function, std::string_view verb, int flags) {
    object_t* definer = definer_for(function);
    if (!definer || !is_alive(command_giver) || !is_near(definer, command_giver)) return;
    if (tracing(DEBUG_D_FLAG)) {
        trace(DEBUG_D_FLAG, "--Add action %s",
              function.type == T_STRING ? function.u.string : "<function>");
    }
    sentence_t* action = alloc_sentence(function, definer);
    action->verb = make_shared_string(verb);
    // The flags are added and not assigned, because alloc_sentence() may already have set
    // SENT_FUNPTR.
    action->flags |= flags;
    action->next = std::exchange(command_giver->sent, action);
    ++definer->num_actions_defined;
}

// Removes at most one action, the newest that matches, from the command giver or else from the
// current object. It must have been defined by the current object under a function name, so one
// added with a pointer is passed over.
bool remove_action(std::string_view function, std::string_view verb) {
    object_t* user = command_giver ? command_giver : current_object;
    for (sentence_t** link = &user->sent; *link; link = &(*link)->next) {
        const sentence_t* action = *link;
        if (action->ob != current_object || (action->flags & SENT_FUNPTR)) continue;
        if (action->function.s != function || action->verb != verb) continue;
        unlink_action(link, ActionRemoval::by_remove_action);
        return true;
    }
    return false;
}

void stop_living(object_t* ob) {
    if (!is_living(ob)) return;
    const object_t* room = ob->super;
    remove_actions_if(ob, [&](const object_t* definer) {
        // Without the test of room, a null one would match each definer that has no environment.
        // With a room, ob's own actions go as well, since ob lies in it too.
        return definer->super == ob || (room && (definer == room || definer->super == room));
    });
    ob->flags &= ~O_ENABLE_COMMANDS;
    if (command_giver == ob) set_command_giver(nullptr);
}

void enable_commands(bool on) {
    object_t* ob = current_object;
    if (is_destructed(ob)) return;
    if (tracing(DEBUG_D_FLAG)) {
        trace(DEBUG_D_FLAG, "Enable commands /%s (ref %d)", ob->name, ob->ref);
    }
    if (on) {
        ob->flags |= O_ENABLE_COMMANDS;
        set_command_giver(ob);
    } else {
        stop_living(ob);
    }
}

}  // namespace

// ob is stored without a reference, so a caller that needs one must take it. The function is kept
// with a reference, which free_sentence() gives back.
sentence_t* alloc_sentence(const svalue_t& function, object_t* ob) {
    sentence_t* sentence = sent_free;
    if (sentence) {
        // The next free record must be read before the reset, which clears that field.
        sent_free = sentence->next;
        *sentence = {};
    } else {
        sentence = allocate_record<sentence_t>(TAG_SENTENCE, "alloc_sentence");
        ++tot_alloc_sentence;
    }
    sentence->ob = ob;
    const svalue_t kept = keep_callback(function);
    if (kept.type == T_FUNCTION) {
        sentence->function.f = kept.u.fp;
        sentence->flags = SENT_FUNPTR;
    } else {
        sentence->function.s = kept.u.string;
    }
    return sentence;
}

// Releases the function and the verb, if there is one, but not ob. Where ob was counted, the
// caller has to release it.
void free_sentence(sentence_t* sentence) {
    svalue_t function = function_of(sentence);
    int_free_svalue(&function, "free_sentence");
    if (sentence->verb) free_string(sentence->verb);
    *sentence = {.next = sent_free};
    sent_free = sentence;
}

void remove_shared_actions(object_t* leaving) {
    object_t* room = leaving->super;
    if (!room) return;
    if (is_living(leaving)) {
        // The actions that leaving defined for itself go with it.
        remove_actions_if(leaving, [&](const object_t* definer) {
            return definer == room || (definer->super == room && definer != leaving);
        });
    }
    // Most livings define actions only for themselves, and need not visit a crowded room.
    const int own = count_own_actions(leaving);
    remove_sent(leaving, room);
    // The walk ends once the count is down to leaving's own actions. With 5 defined and 3 on
    // itself, it stops after 2 have been removed from the others. Actions on livings that leaving
    // carries stay and keep the count higher, and then the whole room is visited.
    for (object_t* ob = room->contains; ob && leaving->num_actions_defined > own;
         ob = ob->next_inv) {
        if (ob != leaving) remove_sent(leaving, ob);
    }
}

void remove_actions_defined_by(object_t* ob) {
    // Its own list comes first: if that brings the count to zero, neither of the long lists below
    // is walked.
    remove_actions_of_definer(ob, ob);
    // One that is destructed keeps its actions until the next cycle, and may still be using them.
    for (object_t* list : {obj_list_destruct, obj_list}) {
        for (object_t* user = list; user && ob->num_actions_defined > 0; user = user->next_all) {
            remove_actions_of_definer(ob, user);
        }
    }
}

void free_actions_of(object_t* ob) {
    while (ob->sent) unlink_action(&ob->sent, ActionRemoval::by_parting);
}

void mark_sentence(const sentence_t* sentence) {
    claim_block(sentence, TAG_SENTENCE);
    mark_callback(sentence->function, sentence->flags & SENT_FUNPTR);
    mark_string(sentence->verb);
}

// A free record has neither verb nor function, so its block is all there is to claim.
void mark_free_sentences() {
    for (const sentence_t* sentence = sent_free; sentence; sentence = sentence->next) {
        claim_block(sentence, TAG_SENTENCE);
    }
}

void f_add_action() {
    const auto args = efun_arguments();
    // The mask keeps LPC code from setting SENT_FUNPTR, which would make a function name be read
    // as a pointer.
    const int flags = optional_number(args, 2) & (SENT_VERB_PREFIX | SENT_VERB_PREFIX_TAIL);
    // A single verb is treated as a list of one, so the loop serves both forms. Elements that are
    // not strings are skipped.
    const auto verbs = args[1].type == T_ARRAY ? args[1].u.arr->items() : args.subspan(1, 1);
    for (const svalue_t& verb : verbs) {
        if (verb.type == T_STRING) add_action(args[0], svalue_text(verb), flags);
    }
    efun_return(args);
}

void f_remove_action() {
    const auto args = efun_arguments();
    efun_return(args, number_cell(remove_action(args[0].u.string, args[1].u.string)));
}

void f_commands() {
    push_refed_array(commands(current_object));
}

void f_enable_commands() {
    enable_commands(true);
}

void f_disable_commands() {
    enable_commands(false);
}

void f_living() {
    const auto args = efun_arguments();
    efun_return(args, number_cell(is_living(args[0].u.ob)));
}

void f_livings() {
    push_refed_array(livings());
}

}  // namespace varlo
