// The master's say over files. legal_path() is declared in compiler/upcalls.h.
#pragma once

#include "compiler/upcalls.h"

namespace varlo {

enum class Access { read, write };

// The path to use, relative to the mudlib, or null when it is refused. The text lies in
// apply_ret_value: push that to keep it across another call into LPC.
const char* check_valid_path(const char* path, object_t* asker, const char* efun, Access access);

}  // namespace varlo
