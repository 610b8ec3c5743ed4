// What objects do in the world: they are loaded, cloned, moved, told things and destructed. Nearly
// everything here calls into LPC, and so can raise. find_object(), find_object2() and try_reset()
// are declared in the upcalls.h of the folders that need them.
#pragma once

#include "compiler/upcalls.h"
#include "driver/object.h"

namespace varlo {

// loading.cpp

// A name is cut to the first length when it is loaded, and to the second when it is looked up.
inline constexpr int MAX_OBJECT_NAME = 199;
inline constexpr int MAX_LOOKUP_NAME = 2047;

// The loads that are in progress. Every error and every clone starts the count afresh.
inline int num_objects_this_thread = 0;

// An object's name for a path: no leading or doubled "/" and no ".c", cut to fit.
void strip_name(const char* path, std::span<char> name);
// Loads a file, unless it is loaded. Null when there is none and the master supplies no object. The
// object may have destructed itself.
object_t* int_load_object(const char* name);
// The arguments for create() are on the stack, and are popped in every case.
object_t* clone_object(const char* name, int num_arg);

// destruction.cpp

// During a move_or_destruct(), the only object that the efun may destruct. Any error lifts this.
inline object_t* restrict_destruct = nullptr;

void destruct_object(object_t* ob);
// Destruction that runs no LPC code, and so suits a clean-up action. What is inside the object is
// left without an environment. The master and the simulated-efun object are spared.
void discard_object(object_t* ob);
// Releases what the objects in obj_list_destruct hold. Only the main loop may call it.
void free_destructed_objects();

// movement.cpp

void move_object(object_t* item, object_t* destination);
// Takes an object out of its environment, if it has one, with the actions that went with it.
void leave_environment(object_t* ob);
// A null environment means around the current object.
object_t* object_present(const svalue_t* what, object_t* environment);
object_t* first_inventory(const svalue_t* container);
// The first that the current object may see, from ob on through its inventory.
object_t* first_visible(object_t* ob);

// messages.cpp

// To catch_tell(). Text for a null or destructed object goes to standard error.
void tell_object(object_t* ob, std::string_view text);
void check_legal_string(std::string_view text);
void do_write(const svalue_t* value);
void say(const svalue_t* text, std::span<const svalue_t> avoid);
void tell_room(object_t* room, const svalue_t* message, std::span<const svalue_t> avoid);
void shout_string(const char* text);
// The driver's own shout, which no listener's error can stop.
void announce(const char* text);
void do_message(const svalue_t* kind, const svalue_t* message, std::span<const svalue_t> scope,
                std::span<const svalue_t> exclude, bool recurse);

// errors.cpp

// Ends the innermost catch with catch_value.
[[noreturn]] void throw_error();

// shutdown.cpp

[[noreturn]] void shutdownVarlo(int exit_code);
void slow_shut_down(int minutes);

}  // namespace varlo
