// The functions behind the efuns, one for each row of compiler/efuns.def. interpreter/arguments.h
// says how they are called.
#pragma once

#include "interpreter/arguments.h"

namespace varlo {

#define EFUN(name, signature, summary) void f_##name();
#define ALIAS(name, target, signature, summary)
#include "compiler/efuns.def"

}  // namespace varlo
