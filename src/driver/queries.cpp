/*
 * Collects objects or programs in a temporary list or queue and copies them into a new array.
 * users() and the inventory queries settle whether hidden objects may be shown before they collect
 * anything, as that question can run LPC code. The list helpers release the list once the array is
 * built. f_objects() runs LPC code while it holds its list, so it guards the list with an error
 * handler and drops objects that were destructed meanwhile.
 */
#include "driver/queries.h"

#include <cstring>

#include "compiler/program.h"
#include "driver/actions.h"
#include "driver/simulate.h"
#include "efuns/efunctions.h"
#include "interpreter/function.h"
#include "network/comm.h"
#include "values/array.h"

namespace varlo {
namespace {

// deep_inherit_list() looks at no more programs than this, the object's own included.
constexpr int MAX_LISTED_PROGRAMS = 256;

bool is_hidden(const object_t* ob) {
    return ob->flags & O_HIDDEN;
}

// Releases the list.
array_t* list_to_array(object_list_t* list, const char* from) {
    array_t* const array = array_of_objects(list->items(), from);
    list->release();
    return array;
}

// The same, with as many from the front as an array may have.
array_t* list_to_limited_array(object_list_t* list, const char* from) {
    // A negative max_array_size counts as zero here, so truncate() gets no negative length.
    list->truncate(std::min(list->size(), std::max(max_array_size, 0)));
    return list_to_array(list, from);
}

// The object after ob in a walk of what is inside top: ob's own contents come first, if wanted.
object_t* next_inside(const object_t* top, const object_t* ob, bool descend) {
    // Where an object has no sibling left, the loop climbs to the nearest holder that has one, and
    // it ends at top, whose own siblings lie outside the walk. If top holds A and B, and A holds
    // C, the order is A, C, B.
    if (descend && ob->contains) return ob->contains;
    while (ob != top && !ob->next_inv) ob = ob->super;
    return ob == top ? nullptr : ob->next_inv;
}

// The master is asked before the inventory is collected, since it may move what is there.
bool shows_hidden_contents(const object_t* top, bool deep) {
    if (num_hidden == 0) return false;
    for (const object_t* ob = top->contains; ob; ob = next_inside(top, ob, deep)) {
        // The first hidden object settles it: the master is asked once, and the answer goes for
        // the whole inventory.
        if (is_hidden(ob)) return valid_hide(current_object);
    }
    return false;
}

// A hidden object that is left out takes its contents with it, because the walk descends only
// below objects that were listed.
void collect_contents(object_list_t* list, const object_t* top, bool deep, bool hidden_too) {
    for (object_t* ob = top->contains; ob;) {
        const bool shown = hidden_too || !is_hidden(ob);
        if (shown) list->push_back(ob);
        ob = next_inside(top, ob, deep && shown);
    }
}

// The function member holds a name only when SENT_FUNPTR is not set, so a function pointer is
// shown as a fixed text. The two names get a reference of their own, which the new array then
// holds.
svalue_t describe_action(const sentence_t& action) {
    array_t* const fields = int_allocate_empty_array(4);
    fields->item[0] = shared_string_cell(ref_string(action.verb));
    fields->item[1] = number_cell(action.flags);
    fields->item[2] = object_value(action.ob, "commands");
    fields->item[3] = action.flags & SENT_FUNPTR
                          ? constant_string_cell("<function>")
                          : shared_string_cell(ref_string(action.function.s));
    return array_cell(fields);
}

template <class NameOf>
array_t* array_of_program_names(int count, NameOf name_of) {
    // No programs gives the shared empty array instead of a new one.
    if (count == 0) return &the_null_array;
    array_t* const names = int_allocate_empty_array(count);
    for (int i = 0; i < count; ++i) names->item[i] = malloced_string_cell(add_slash(name_of(i)));
    return names;
}

// Sets the objects that the test refuses to null. False when the test cannot be called.
bool run_filter(object_list_t* list, const svalue_t& test) {
    for (object_t*& ob : *list) {
        push_object(ob);
        const svalue_t* answer = test.type == T_FUNCTION
                                     ? call_function_pointer(test.u.fp, 1)
                                     : apply(test.u.string, current_object, 1, ORIGIN_EFUN);
        // A failed call, or the loss of the current object, ends the whole run. The objects not
        // yet tested are still in the list then, so f_objects() empties it.
        if (!answer || is_destructed(current_object)) return false;
        if (is_zero(*answer)) ob = nullptr;
    }
    return true;
}

// The last takes the place of each one that is gone.
void close_gaps(object_list_t* list) {
    // After a move the index stays, since the object that came from the back has not been tested
    // yet. With the second gone, A, B, C, D becomes A, D, C: the order is not kept.
    for (int i = 0; i < list->size();) {
        if (is_alive((*list)[i])) {
            ++i;
        } else {
            (*list)[i] = list->back();
            list->pop_back();
        }
    }
}

}  // namespace

array_t* users() {
    // The right to see hidden users is looked up only when there are some.
    const bool hidden_too = num_hidden_users > 0 && may_see_hidden();
    check_array_size(hidden_too ? num_user : num_user - num_hidden_users);
    object_list_t list;
    for (const interactive_t* user : std::span(all_users, max_users)) {
        if (user && (hidden_too || !is_hidden(user->ob))) list.push_back(user->ob);
    }
    return list_to_array(&list, "users");
}

array_t* livings() {
    object_list_t list;
    get_objects(&list, [](const object_t* ob) -> bool { return ob->flags & O_ENABLE_COMMANDS; });
    return list_to_limited_array(&list, "livings");
}

array_t* children(const char* path) {
    char name[MAX_LOOKUP_NAME + 1];
    strip_name(path, name);
    const size_t length = std::strlen(name);

    object_list_t list;
    get_objects(&list);
    // The comparison of the first characters comes first, so that name[length] is known to lie
    // within the object's name. For "a/b" it keeps "a/b" and "a/b#12" but not "a/bc".
    const auto kept = std::remove_if(list.begin(), list.end(), [&](const object_t* ob) {
        return std::strncmp(ob->name, name, length) != 0 ||
               (ob->name[length] != '\0' && ob->name[length] != '#');
    });
    list.truncate(static_cast<int>(kept - list.begin()));
    return list_to_limited_array(&list, "children");
}

array_t* commands(const object_t* ob) {
    int count = 0;
    // The count ends at the first sentence without a verb, or at the largest array size. The
    // second pass takes just as many and so needs no tests of its own.
    for (const sentence_t* action = ob->sent; action && action->verb && count < max_array_size;
         action = action->next) {
        ++count;
    }
    if (count == 0) return &the_null_array;

    array_t* const result = int_allocate_empty_array(count);
    const sentence_t* action = ob->sent;
    for (svalue_t& item : result->items()) {
        item = describe_action(*std::exchange(action, action->next));
    }
    return result;
}

array_t* all_inventory(object_t* ob, bool hidden_too) {
    hidden_too = hidden_too || shows_hidden_contents(ob, false);
    object_list_t list;
    collect_contents(&list, ob, false, hidden_too);
    return list_to_array(&list, "all_inventory");
}

array_t* deep_inventory(object_t* ob, bool with_itself) {
    const bool hidden_too = shows_hidden_contents(ob, true);
    object_list_t list;
    // The object itself is listed even if it is hidden.
    if (with_itself) list.push_back(ob);
    collect_contents(&list, ob, true, hidden_too);
    return list_to_array(&list, "deep_inventory");
}

array_t* inherit_list(const object_t* ob) {
    const std::span<const inherit_t> parents = ob->prog->inherits();
    return array_of_program_names(static_cast<int>(parents.size()),
                                  [&](int i) { return parents[i].prog->name; });
}

array_t* deep_inherit_list(const object_t* ob) {
    // The queue is both the work still to do and the result, nearest inherits first. If A inherits
    // B and C, and both inherit D, it holds A, B, C, D, D. The object's own program at the front
    // is left out, and D is named twice. Once the queue is full, further programs are dropped
    // without an error.
    const program_t* queue[MAX_LISTED_PROGRAMS] = {ob->prog};
    int count = 1;
    for (int next = 0; next < count; ++next) {
        for (const inherit_t& parent : queue[next]->inherits()) {
            if (count < MAX_LISTED_PROGRAMS) queue[count++] = parent.prog;
        }
    }
    return array_of_program_names(count - 1, [&](int i) { return queue[i + 1]->name; });
}

void f_objects() {
    const auto args = efun_arguments();
    object_list_t list;
    cleanup_t release_list{[&] { list.release(); }};
    push_error_handler(release_list);

    get_objects(&list);
    if (!args.empty()) {
        if (!run_filter(&list, args[0])) list.truncate(0);
        // Gaps are closed only after the last call, since a later call can destruct an object that
        // was accepted earlier.
        close_gaps(&list);
    }
    efun_return(args, array_cell(list_to_limited_array(&list, "objects")));
}

}  // namespace varlo
