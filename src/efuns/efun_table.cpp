/*
 * Lists the efuns' functions in the order of efuns.def, with no entries for aliases.
 */
#include "efuns/efunctions.h"
#include "interpreter/upcalls.h"

namespace varlo {

void (*const efun_table[NUM_EFUNS])() = {
#define EFUN(name, signature, summary) f_##name,
#define ALIAS(name, target, signature, summary)
#include "compiler/efuns.def"
};

}  // namespace varlo
