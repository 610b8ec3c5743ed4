// An object as a value: its record and its reference count. Its life is driver/object.h's subject.
//
// A destructed object keeps its record until the last reference goes, and reads as the undefined
// zero. No record is freed before the top of the next main-loop cycle, so a plain pointer to an
// object that was alive can still be asked is_destructed() after a call into LPC.
#pragma once

#include "base/log.h"
#include "values/lpc.h"
#include "values/statgroup.h"
#include "values/upcalls.h"

namespace varlo {

struct interactive_t;
struct parse_info_t;
struct pending_call_t;
struct program_t;
struct sentence_t;

inline constexpr uint16_t O_HEART_BEAT = 0x1;
inline constexpr uint16_t O_ENABLE_COMMANDS = 0x4;  // living
inline constexpr uint16_t O_CLONE = 0x8;
inline constexpr uint16_t O_DESTRUCTED = 0x10;
inline constexpr uint16_t O_SWAPPED = 0x20;
inline constexpr uint16_t O_ONCE_INTERACTIVE = 0x40;
inline constexpr uint16_t O_RESET_STATE = 0x80;  // not called since create() or reset()
inline constexpr uint16_t O_WILL_CLEAN_UP = 0x100;
inline constexpr uint16_t O_VIRTUAL = 0x200;
inline constexpr uint16_t O_HIDDEN = 0x400;
inline constexpr uint16_t O_HAS_SOCKETS = 0x800;
inline constexpr uint16_t O_WILL_RESET = 0x1000;
inline constexpr uint16_t O_HAS_ED_BUFFER = 0x2000;
inline constexpr uint16_t O_SNOOPING = 0x8000;

struct object_t {
    uint32_t ref = 1;
    uint32_t extra_ref = 0;
    uint16_t flags = 0;
    int swap_num = -1;          // where the swap file has the program, or -1
    program_t* prog = nullptr;  // null while it is swapped out
    int64_t next_reset = 0;
    int64_t time_of_ref = 0;
    object_t* shadowing = nullptr;  // down the chain of shadows
    object_t* shadowed = nullptr;   // up the chain

    const char* name = nullptr;  // no leading "/" and no ".c"; a block of its own
    object_t* next_hash = nullptr;
    uint32_t name_hash = 0;
    int64_t load_time = 0;
    object_t* next_all = nullptr;  // in the list of live, destructed or dangling objects
    object_t* prev_all = nullptr;

    object_t* super = nullptr;     // the environment
    object_t* contains = nullptr;  // the last to arrive
    object_t* next_inv = nullptr;
    object_t* prev_inv = nullptr;

    interactive_t* interactive = nullptr;
    sentence_t* sent = nullptr;  // the actions that this object can use
    int num_actions_defined = 0;
    int heart_beat_row = 0;  // meaningful under O_HEART_BEAT
    pending_call_t* call_outs = nullptr;
    object_t* next_hashed_living = nullptr;
    const char* living_name = nullptr;       // shared
    const char* privs = nullptr;             // shared
    const char* replaced_program = nullptr;  // private
    statgroup_t stats;
    parse_info_t* pinfo = nullptr;
    funptr_t* functionals = nullptr;  // the inline code that reaches its variables or functions

    svalue_t variables[];  // inherited ones first
};

// The object whose code is running. It holds no reference.
inline object_t* current_object = nullptr;

// Whom a new array or mapping is counted against.
inline statgroup_t current_stats() {
    return current_object ? current_object->stats : statgroup_t{};
}

inline bool is_destructed(const object_t* ob) {
    return ob->flags & O_DESTRUCTED;
}

inline bool is_alive(const object_t* ob) {
    return ob && !is_destructed(ob);
}

inline bool holds_destructed_object(const svalue_t& value) {
    return value.type == T_OBJECT && is_destructed(value.u.ob);
}

inline object_t* add_ref(object_t* ob, const char* from) {
    ++ob->ref;
    if (tracing(DEBUG_D_FLAG))
        trace(DEBUG_D_FLAG, "Add_ref %s (%d) from %s\n", ob->name, ob->ref, from);
    return ob;
}

inline void free_object(object_t* ob, const char* from) {
    if (--ob->ref == 0) dealloc_object(ob, from);
}

// A cell with a new reference to ob, or the undefined zero if ob is null or destructed.
[[nodiscard]] inline svalue_t object_value(object_t* ob, const char* from) {
    return is_alive(ob) ? object_cell(add_ref(ob, from)) : const0u;
}

}  // namespace varlo
