/*
 * Lets an object swap its program for an inherited one in two stages. The efun checks the request,
 * finds the inherited program with its offsets, and queues it. replace_programs() later empties
 * the queue and makes the exchange, keeping only the variables that belong to the new program. The
 * list of requests and the map from an object's address to its place in that list must change
 * together.
 */
#include "driver/replace_program.h"

#include "driver/master.h"
#include "driver/object.h"
#include "driver/shadows.h"
#include "driver/swap.h"
#include "efuns/efunctions.h"
#include "interpreter/function.h"
#include "values/word_map.h"

namespace varlo {
namespace {

// An inherited program, and where it lies within its heir.
struct ancestor_t {
    program_t* prog;
    int function_offset;
    int variable_offset;
};

// It holds no references: the queue is emptied before any object is freed, and the object's program
// keeps the one that it inherits.
struct replace_ob_t {
    object_t* ob;
    ancestor_t replacement;
};

growing_array_t<replace_ob_t> obj_list_replace{TAG_INDEX, "replace_program"};
word_map_t<int> places_in_queue{TAG_INDEX, "replace_program"};

// The name is without its ".c".
std::optional<ancestor_t> search_inherited(std::string_view name, const program_t* prog) {
    trace(DEBUG_D_FLAG, "search_inherited started");
    trace(DEBUG_D_FLAG, "searching for PRG(/%.*s.c) in PRG(/%s)", static_cast<int>(name.size()),
          name.data(), prog->name);
    trace(DEBUG_D_FLAG, "num_inherited=%d\n", prog->num_inherited);
    for (const inherit_t& parent : prog->inherits()) {
        trace(DEBUG_D_FLAG, "index %td:", &parent - prog->inherit);
        trace(DEBUG_D_FLAG, "checking PRG(/%s)", parent.prog->name);
        const std::string_view file = parent.prog->name;
        // The name and the ".c" are compared apart, which saves building a joined string at each
        // step of the search.
        if (file.starts_with(name) && file.substr(name.size()) == ".c") {
            trace(DEBUG_D_FLAG, "match found");
            return ancestor_t{parent.prog, parent.function_index_offset,
                              parent.variable_index_offset};
        }
        if (std::optional<ancestor_t> found = search_inherited(name, parent.prog)) {
            trace(DEBUG_D_FLAG, "deferred match found");
            // Each level on the way back adds where its parent lies. A match at variable 2 of a
            // parent that starts at variable 5 is at variable 7 of the heir.
            found->function_offset += parent.function_index_offset;
            found->variable_offset += parent.variable_index_offset;
            return found;
        }
    }
    trace(DEBUG_D_FLAG, "search_inherited failed");
    return std::nullopt;
}

[[noreturn]] void refuse_for_function_references() {
    error("cannot replace a program with function references.\n");
}

// Each error() leaves the function, and nothing is queued before it returns, so a refused request
// changes nothing.
ancestor_t choose_replacement(const object_t* ob, std::string_view name) {
    if (!ob) error("replace_program called with no current object\n");
    if (ob == simul_efun_ob) error("replace_program on simul_efun object\n");
    if (ob->prog->func_ref != 0) refuse_for_function_references();

    // "/std/room.c" and "std/room" both search for "std/room".
    if (name.ends_with(".c")) name.remove_suffix(2);
    if (name.starts_with('/')) name.remove_prefix(1);
    const std::optional<ancestor_t> found = search_inherited(name, ob->prog);
    if (!found) error("program to replace the current with has to be inherited\n");
    if (replacement_breaks_functionals(ob, found->prog, found->function_offset,
                                       found->variable_offset)) {
        refuse_for_function_references();
    }
    return *found;
}

void enqueue(object_t* ob, const ancestor_t& replacement) {
    // A second request before the exchange overrides the first. Two entries for one object would
    // not work, since the offsets of both are measured in the program that the first exchange
    // takes away.
    if (const int* place = places_in_queue.find(address_key(ob))) {
        obj_list_replace[*place].replacement = replacement;
        return;
    }
    // The size before the push is the index that the new entry gets.
    places_in_queue[address_key(ob)] = obj_list_replace.size();
    obj_list_replace.push_back({ob, replacement});
}

// Moves the replacement's variables to the front, and frees the others. The record keeps its size.
void keep_variables(object_t* ob, const ancestor_t& replacement) {
    const std::span<svalue_t> all = variables_of(ob);
    const int kept = replacement.prog->num_variables_total;
    trace(DEBUG_D_FLAG, "%d less variables\n", static_cast<int>(all.size()) - kept);
    tot_alloc_object_size -= object_size(static_cast<int>(all.size())) - object_size(kept);
    // With variables a, b, c, d, e, an offset of 1 and 2 to keep, the rotation gives b, c, d, e,
    // a. The first two stay and the other three are cleared.
    std::rotate(all.begin(), all.begin() + replacement.variable_offset, all.end());
    clear_variables(all.subspan(kept));
}

void replace_program(object_t* ob, const ancestor_t& replacement) {
    program_t* const old_prog = loaded_program(ob);
    // The next swap would take the old program's copy in the file for that of the new one.
    if (ob->swap_num != -1) remove_swap_file(ob);
    // This must run while ob->prog is still the old program, the one in which the offset was
    // measured.
    keep_variables(ob, replacement);

    if (ob->replaced_program) free_malloced_string(ob->replaced_program);
    ob->replaced_program = int_string_copy(replacement.prog->name, "replace_programs");
    // The new program gets its reference before the old one is freed, because the old program may
    // be the only other holder of it.
    reference_prog(replacement.prog, "replace_programs");
    ob->prog = replacement.prog;
    // What was looked up in the master's old program has to be looked up again in the new one.
    if (ob == master_ob) get_master_applies(ob);
    // It can have asked in its create(), before it had the office.
    if (ob == simul_efun_ob) get_simul_efuns(ob->prog);
    free_prog(old_prog);
    trace(DEBUG_D_FLAG, "program freed.");

    if (ob->shadowing) unlink_shadow(ob);
}

}  // namespace

// True from the request until replace_programs() has emptied the whole queue, since the map is
// released only at its end.
bool replace_program_pending(const object_t* ob) {
    return places_in_queue.find(address_key(ob)) != nullptr;
}

void replace_programs() {
    if (obj_list_replace.empty()) return;
    trace(DEBUG_D_FLAG, "start of replace_programs");
    while (!obj_list_replace.empty()) {
        const replace_ob_t entry = obj_list_replace.pop_back();
        replace_program(entry.ob, entry.replacement);
    }
    // The places are indexes into the list, so the two are released together.
    obj_list_replace.release();
    places_in_queue.release();
    trace(DEBUG_D_FLAG, "end of replace_programs");
}

void f_replace_program() {
    trace(DEBUG_D_FLAG, "replace_program called");
    enqueue(current_object, choose_replacement(current_object, sp->u.string));
    // The name is read straight from the stack, so the argument may go only after the search is
    // done.
    pop_stack();
    trace(DEBUG_D_FLAG, "replace_program finished");
}

}  // namespace varlo
