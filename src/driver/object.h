// Objects: their records, the lists and the name table that they are in, and who may see them.
//
// A live object is in obj_list, which holds a reference to it. Destruction moves it to
// obj_list_destruct; the next main-loop cycle releases its variables and moves it to
// obj_list_dangling, where it stays while anything refers to it.
#pragma once

#include <utility>

#include "interpreter/upcalls.h"
#include "values/growing_array.h"
#include "values/object_record.h"

namespace varlo {

// Newest first, through next_all.
inline object_t* obj_list = nullptr;
inline object_t* obj_list_destruct = nullptr;
inline object_t* obj_list_dangling = nullptr;

inline int64_t tot_alloc_object = 0;
inline int64_t tot_alloc_object_size = 0;
inline int tot_dangling_object = 0;
inline int num_hidden = 0;

// The bytes of a record. It has room for one variable at least.
constexpr int64_t object_size(int num_variables) {
    return static_cast<int64_t>(sizeof(object_t) + std::max(num_variables, 1) * sizeof(svalue_t));
}

[[nodiscard]] object_t* get_empty_object(int num_variables);

// For any of the three lists. An object is put at the head.
void link_object(object_t** list, object_t* ob);
void unlink_object(object_t** list, object_t* ob);

// The program, read back from the swap file if it is there.
inline program_t* loaded_program(object_t* ob) {
    if (ob->flags & O_SWAPPED) load_ob_from_swap(ob);
    return ob->prog;
}

// Releases the values, and leaves undefined zeros.
void clear_variables(std::span<svalue_t> variables);
// The program must be in memory.
std::span<svalue_t> variables_of(object_t* ob);

// Null takes the privileges away.
void set_privs(object_t* ob, const char* privileges);

// Makes the next reset due after half of the configured time or more.
void schedule_reset(object_t* ob);
// Initialises the variables and calls create() with the arguments on the stack.
void call_create(object_t* ob, int num_arg);
void reset_object(object_t* ob);
void reload_object(object_t* ob);

void mark_object(object_t* ob);

// object_table.cpp

void init_otable();
object_t* lookup_object_hash(const char* name);
// False for an object that is destructed, or vital and being replaced.
bool holds_its_name(const object_t* ob);
void enter_object_hash(object_t* ob);
void remove_object_hash(object_t* ob);
// Appends the report (verbose 1), its one-line form (0) or nothing (-1). Returns the bytes in use.
int64_t show_otable_status(outbuffer_t* out, int verbose);

// visibility.cpp

// Asks the master whether ob may see hidden objects.
bool valid_hide(object_t* ob);
// Whether the current object may: a hidden one need not ask.
bool may_see_hidden();

// Plain pointers are enough for a walk that calls into LPC: see values/object_record.h.
struct object_list_t : growing_array_t<object_t*> {
    constexpr object_list_t() : growing_array_t(TAG_TEMPORARY, "object list") {}
};

// Appends the live objects that the current one may see and that pass the test, newest first. The
// test must not call into LPC. The master is asked before anything is allocated.
void get_objects(object_list_t* list, bool (*test)(const object_t* ob) = nullptr);
// An array of them, whatever the limit on arrays. A destructed one is the undefined zero.
[[nodiscard]] array_t* array_of_objects(std::span<object_t* const> objects, const char* from);

}  // namespace varlo
