/*
 * Calls LPC functions by name or by index. A call by name goes through apply_low(), which walks
 * the chain of shadows, looks up each object's program and the name in a cache, and runs the first
 * function that the origin may call. Its result stays on the stack until apply() moves it to
 * apply_ret_value, and safe_apply() puts a recovery point around that. The cache is filled on
 * demand and holds references, so what it points to stays in memory. Calls by index skip the
 * shadows, the cache and the access test.
 */
#include "interpreter/apply.h"

#include "base/clock.h"
#include "interpreter/frames.h"
#include "interpreter/recovery.h"
#include "interpreter/upcalls.h"
#include "values/array.h"
#include "values/marks.h"

namespace varlo {
namespace {

constexpr int APPLY_CACHE_SIZE = 1 << APPLY_CACHE_BITS;
// Any of these flags makes is_static() true of a defined function, and function_exists() refuse it
// unless hidden_too is set.
constexpr int NOT_FOR_OTHERS = DECL_HIDDEN | DECL_PRIVATE | DECL_PROTECTED;

// What a name means in one program. The entry holds a reference to that program, so its address
// cannot come to mean another, and one to the program that has the function, or else to the name.
struct cache_entry_t {
    program_t* oprogp;
    const char* name;                     // shared
    const resolved_function_t* function;  // null when there is none
    int access;
};

cache_entry_t cache[APPLY_CACHE_SIZE];

// The inherits are searched last to first. A prototype hides what they define.
std::optional<int> find_shared_name(const program_t* prog, const char* name) {
    if (const int own = find_own_function(prog, name); own >= 0) {
        // A program's own functions are numbered after the inherited ones: own function 2 with
        // last_inherited 10 has the runtime index 12.
        const int index = prog->last_inherited + own;
        if (prog->function_flags[index] & (FUNC_UNDEFINED | FUNC_PROTOTYPE)) return std::nullopt;
        return index;
    }
    for (int i = prog->num_inherited - 1; i >= 0; --i) {
        const inherit_t& inherit = prog->inherit[i];
        if (const std::optional<int> index = find_shared_name(inherit.prog, name)) {
            // The index found counts within the inherited program. Each level on the way back adds
            // its offset, so 3 in a program inherited at offset 5 is 8 here.
            return *index + inherit.function_index_offset;
        }
    }
    return std::nullopt;
}

int flags_of(const program_t* prog, int index) {
    return prog->function_flags[resolve_alias(prog, index)];
}

// The hash uses addresses and not text. A name that is not shared may thus land in another slot
// than its shared twin, which costs a second entry but gives the same answer.
cache_entry_t& cache_slot(const program_t* prog, const char* name) {
    const uintptr_t mixed = reinterpret_cast<uintptr_t>(prog) ^ reinterpret_cast<uintptr_t>(name);
    return cache[((mixed >> 2) ^ (mixed >> (2 + APPLY_CACHE_BITS))) % APPLY_CACHE_SIZE];
}

// Drops just the references that make_entry() took: two programs for a function, or one program
// and the name for a miss. The two must change together.
void release_entry(const cache_entry_t& entry) {
    if (entry.function) {
        free_prog(entry.function->prog);
    } else {
        free_string(entry.name);
    }
    free_prog(entry.oprogp);
}

// A function is entered whatever its access, since that is tested against each call's own origin.
cache_entry_t make_entry(object_t* ob, const char* name) {
    program_t* const prog = ob->prog;
    const std::optional<int> index = find_function_by_name(ob, name);
    if (!index) {
        reference_prog(prog, "apply_low() cache [oprogp miss]");
        // Misses are cached too, so calling a function that is not there does not search the
        // inherits each time. The entry keeps its own shared copy of the name, as the caller's may
        // not last.
        return {prog, make_shared_string(name), nullptr, 0};
    }
    const resolved_function_t& function = resolve_function(prog, *index);
    reference_prog(prog, "apply_low() cache [oprogp]");
    reference_prog(function.prog, "apply_low() cache [progp]");
    // This name is borrowed from the table of function.prog, and the reference to that program
    // keeps it alive.
    return {prog, function.prog->function_table[function.table_index].name, &function,
            flags_of(prog, *index) & DECL_ACCESS};
}

[[gnu::noinline]] void refill_slot(cache_entry_t& slot, object_t* ob, const char* name) {
    // The old entry is released only after the new one has taken its references. Both may name the
    // same program, whose count must not reach zero in between.
    const cache_entry_t old = slot;
    slot = make_entry(ob, name);
    if (old.oprogp) {
        ++apply_low_collisions;
        release_entry(old);
    } else {
        ++apply_low_slots_used;
    }
}

// The least access that a function must have. The caller compares with >=, so this relies on the
// DECL_ values rising from hidden through protected to visible.
int required_access(const object_t* ob, int origin) {
    if (origin == ORIGIN_DRIVER) return DECL_HIDDEN;
    return ob == current_object || origin == ORIGIN_INTERNAL ? DECL_PROTECTED : DECL_VISIBLE;
}

const resolved_function_t* callable_function(object_t* ob, const char* name, int origin) {
    // The program must be in memory first, since its address is half of the cache key.
    if (ob->flags & O_SWAPPED) load_ob_from_swap(ob);
    if (INTERNAL_CHECKS && is_destructed(ob)) fatal("apply() on destructed object\n");
    ++apply_low_call_others;

    cache_entry_t& slot = cache_slot(ob->prog, name);
    if (slot.oprogp == ob->prog && (slot.name == name || std::strcmp(slot.name, name) == 0)) {
        ++apply_low_cache_hits;
    } else {
        refill_slot(slot, ob, name);
    }
    // Null stands both for no such function and for one that this origin may not call. apply_low()
    // then tries the next object in the chain.
    return slot.access >= required_access(ob, origin) ? slot.function : nullptr;
}

// A shadow that calls the object it shadows reaches only those further down the chain.
object_t* first_in_shadow_chain(object_t* ob) {
    while (ob->shadowed && ob->shadowed != current_object) ob = ob->shadowed;
    return ob;
}

// Null for what names no object that the caller may see.
object_t* target_of_call(const svalue_t& target) {
    if (target.type == T_OBJECT) return target.u.ob;
    if (target.type != T_STRING) return nullptr;
    // Loading the object runs code that may change the array in which the name lies.
    push_svalue(target);
    object_t* const ob = find_object(sp->u.string);
    pop_stack();
    return ob && object_visible(ob) ? ob : nullptr;
}

std::optional<int> find_in_live_object(object_t* ob, const char* name) {
    if (is_destructed(ob)) return std::nullopt;
    if (ob->flags & O_SWAPPED) load_ob_from_swap(ob);
    return find_function_by_name(ob, name);
}

}  // namespace

svalue_t* pop_into_apply_ret_value() {
    release_cell(&apply_ret_value);
    move_cell(&apply_ret_value, sp--);
    return &apply_ret_value;
}

bool apply_low(const char* name, object_t* ob, int num_arg, int origin) {
    ob->time_of_ref = current_time;
    // A reset can run LPC code that destructs the object, so the test for that comes after it.
    try_reset(ob);
    if (!is_destructed(ob)) {
        ob->flags &= ~O_RESET_STATE;
        // When b shadows a and c shadows b, a call to a from outside tries c, b and a in turn. The
        // same call made by b tries a alone, and made by c it tries b and then a.
        for (ob = first_in_shadow_chain(ob); ob; ob = ob->shadowing) {
            const resolved_function_t* const function = callable_function(ob, name, origin);
            if (!function) continue;
            enter_object(ob, *function, num_arg, origin);
            run_entered_function();
            return true;
        }
    }
    // Reached when the object is destructed or no function was found. A function that ran has
    // already used up its arguments.
    pop_n_elems(num_arg);
    return false;
}

svalue_t* apply(const char* name, object_t* ob, int num_arg, int origin) {
    // With two arguments sp is below + 2 before the call, and must be below + 1 after it, with the
    // result in the first one's place.
    const svalue_t* const below = sp - num_arg;
    if (!apply_low(name, ob, num_arg, origin)) return nullptr;
    if (INTERNAL_CHECKS && sp != below + 1) fatal("Corrupt stack pointer.\n");
    return pop_into_apply_ret_value();
}

svalue_t* safe_apply(const char* name, object_t* ob, int num_arg, int origin) {
    if (is_destructed(ob)) {
        pop_n_elems(num_arg);
        return nullptr;
    }
    svalue_t* result = nullptr;
    // An error cuts the function short before the assignment, so result stays null.
    run_guarded([&] { result = apply(name, ob, num_arg, origin); }, num_arg);
    return result;
}

array_t* call_all_other(array_t* targets, const char* name, int num_arg) {
    const svalue_t* const arguments = sp - num_arg + 1;
    array_t* const results = int_allocate_array(targets->size);
    // While it lies on the stack, the array is released if one of the calls raises an error.
    push_refed_array(results);
    check_stack_room(num_arg);
    for (int i = 0; i < results->size; ++i) {
        object_t* const ob = target_of_call(targets->item[i]);
        if (!is_alive(ob)) continue;
        // Each call pops its arguments, so every target gets fresh copies and the originals stay
        // below the results.
        push_some_svalues(arguments, num_arg);
        if (apply_low(name, ob, num_arg, ORIGIN_CALL_OTHER)) move_cell(&results->item[i], sp--);
    }
    // This drops the cell but not its reference, which passes to the caller. The original
    // arguments lie beneath it and go next.
    --sp;
    pop_n_elems(num_arg);
    return results;
}

// There is no reset, no shadow and no loading from swap here, so ob must be alive with its program
// in memory.
void call_direct(object_t* ob, int index, int origin, int num_arg) {
    ob->time_of_ref = current_time;
    enter_object(ob, resolve_function(ob->prog, index), num_arg, origin);
    run_entered_function();
}

void call_simul_efun(int index, int num_arg) {
    if (enter_simul_efun(index, num_arg)) run_entered_function();
}

void call___INIT(object_t* ob) {
    ob->flags &= ~O_RESET_STATE;
    if (!ob->prog->has_initialiser()) return;
    // The initialiser is the last function of the program. It takes no arguments, and its result
    // is dropped.
    enter_object(ob, resolve_function(ob->prog, ob->prog->num_functions() - 1), 0, ORIGIN_DRIVER);
    run_entered_function();
    pop_stack();
}

std::optional<int> find_function_by_name(object_t* ob, const char* name) {
    // The names of functions are shared strings, so a name that is not shared cannot belong to any
    // of them, and the search is skipped.
    const char* const shared = findstring(name);
    return shared ? find_shared_name(ob->prog, shared) : std::nullopt;
}

const char* function_exists(const char* name, object_t* ob, bool hidden_too) {
    const std::optional<int> index = find_in_live_object(ob, name);
    if (!index || name[0] == '#') return nullptr;
    const int refused = hidden_too ? FUNC_UNDEFINED : FUNC_UNDEFINED | NOT_FOR_OTHERS;
    if (flags_of(ob->prog, *index) & refused) return nullptr;
    // The program named is the one that holds the definition, which may be an inherited one and
    // not ob's own.
    return locate_function(ob->prog, *index).prog->name;
}

bool is_static(const char* name, object_t* ob) {
    const std::optional<int> index = find_in_live_object(ob, name);
    if (!index) return false;
    const int flags = flags_of(ob->prog, *index);
    return !(flags & (FUNC_UNDEFINED | FUNC_PROTOTYPE)) && (flags & NOT_FOR_OTHERS);
}

// Counts the same references that release_entry() would drop, for a check of the reference counts.
void mark_apply_low_cache() {
    for (const cache_entry_t& entry : cache) {
        if (!entry.oprogp) continue;
        ++entry.oprogp->extra_ref;
        if (entry.function) {
            ++entry.function->prog->extra_ref;
        } else {
            mark_string(entry.name);
        }
    }
}

}  // namespace varlo
