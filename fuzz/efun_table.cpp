// Linked in place of the driver's own table. It lacks the efuns by which LPC code is meant to be
// able to end the driver or to run for ever, under whatever name they are called.
#include "base/errors.h"
#include "efuns/efunctions.h"
#include "interpreter/upcalls.h"

namespace varlo {
namespace {

void refuse() {
    error("Not while fuzzing.\n");
}

constexpr auto unless_barred(std::string_view name, void (*efun)()) {
    return name == "shutdown" || name == "set_eval_limit" ? refuse : efun;
}

}  // namespace

void (*const efun_table[NUM_EFUNS])() = {
#define EFUN(name, signature, summary) unless_barred(#name, f_##name),
#define ALIAS(name, target, signature, summary)
#include "compiler/efuns.def"
};

}  // namespace varlo
