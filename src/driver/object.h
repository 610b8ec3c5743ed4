// Objects: their records, the lists and the name table that they are in, and who may see them.
//
// A live object is in obj_list, which holds a reference to it. Destruction moves it to
// obj_list_destruct; the next main-loop cycle releases its variables and moves it to
// obj_list_dangling, where it stays while anything refers to it.
#pragma once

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

[[nodiscard]] object_t* get_empty_object(int num_variables);

// The program, read back from the swap file if it is there.
inline program_t* loaded_program(object_t* ob) {
    if (ob->flags & O_SWAPPED) load_ob_from_swap(ob);
    return ob->prog;
}

// Initialises the variables and calls create() with the arguments on the stack.
void call_create(object_t* ob, int num_arg);
void reset_object(object_t* ob);
void reload_object(object_t* ob);

void init_otable();
object_t* lookup_object_hash(const char* name);
void enter_object_hash(object_t* ob);
void remove_object_hash(object_t* ob);
// Appends the report (verbose 1), its one-line form (0) or nothing (-1). Returns the bytes in use.
int64_t show_otable_status(outbuffer_t* out, int verbose);

// Asks the master whether ob may see hidden objects.
bool valid_hide(object_t* ob);

// Plain pointers are enough for a walk that calls into LPC: see values/object_record.h.
struct object_list_t : growing_array_t<object_t*> {
    constexpr object_list_t() : growing_array_t(TAG_TEMPORARY, "object list") {}
};

// Appends the live objects that the current one may see and that pass the test, newest first. The
// test must not call into LPC. The master is asked before anything is allocated.
void get_objects(object_list_t* list, bool (*test)(const object_t* ob) = nullptr);
// An array of them, whatever the limit on arrays. A destructed one is the undefined zero.
[[nodiscard]] array_t* array_of_objects(std::span<object_t* const> objects, const char* from);

void mark_object(object_t* ob);

}  // namespace varlo
