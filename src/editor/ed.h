// The line editor. An object has at most one session, and has O_HAS_ED_BUFFER while it does.
#pragma once

#include "values/object_record.h"

namespace varlo {

// These two return what the editor printed, as a string value.
[[nodiscard]] svalue_t object_ed_start(object_t* ob, const char* file, bool restricted);
[[nodiscard]] svalue_t object_ed_cmd(object_t* ob, const char* line);
int object_ed_mode(const object_t* ob);

// Ends the session of an object that is going, and writes its text where the master says. This
// calls into LPC but never raises.
void object_save_ed_buffer(object_t* ob);
// Ends it without saving, where no LPC code may run.
void object_discard_ed_buffer(object_t* ob);

}  // namespace varlo
