/*
 * Keeps a fixed stack of earlier command givers, so that code can run for another object and then
 * hand back. Saving moves the old giver's reference onto the stack and restoring moves it back, so
 * only the new giver's count changes.
 */
#include "driver/command_giver.h"

#include "base/errors.h"
#include "values/marks.h"
#include "values/object_record.h"

namespace varlo {
namespace {

object_t* command_giver_stack[MAX_CALL_DEPTH];

}  // namespace

void save_command_giver(object_t* ob) {
    if (command_giver_depth == MAX_CALL_DEPTH) {
        too_deep_error = true;
        error("Too deep recursion.\n");
    }
    command_giver_stack[command_giver_depth++] = command_giver;
    command_giver = ob ? add_ref(ob, "save_command_giver") : nullptr;
}

void restore_command_giver() {
    if (command_giver_depth == 0) fatal("command_giver stack underflow");
    if (command_giver) free_object(command_giver, "restore_command_giver");
    command_giver = command_giver_stack[--command_giver_depth];
}

void set_command_giver(object_t* ob) {
    // The new reference is taken before the old one is dropped, since both may be the same object.
    object_t* const previous = command_giver;
    command_giver = ob ? add_ref(ob, "set_command_giver") : nullptr;
    if (previous) free_object(previous, "set_command_giver");
}

void mark_command_giver_stack() {
    for (int i = 0; i < command_giver_depth; ++i) mark_reference(command_giver_stack[i]);
    mark_reference(command_giver);
}

}  // namespace varlo
