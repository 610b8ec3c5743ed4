#include "interpreter/budget.h"

#include "interpreter/profile.h"
#include "interpreter/trace.h"
#include "interpreter/upcalls.h"

namespace varlo {
namespace {

// The opcode that the profile counts an instruction under.
int profiled_opcode(const uint8_t* instruction) {
    const int opcode = instruction[0];
    if (opcode < F_EFUN0 || opcode > F_EFUNV) return opcode;
    return ONEARG_MAX + instruction[opcode == F_EFUNV ? 2 : 1];
}

}  // namespace

void refill_eval_cost() {
    eval_cost = max_cost;
    if (!evaluation_interrupted) return;
    // The evaluation that was to end has ended, but a fatal signal must not be lost with the flag.
    evaluation_interrupted = 0;
    act_on_fatal_signals();
}

void interrupt_evaluation() {
    evaluation_interrupted = 1;
}

void too_long_evaluation() {
    debug_message("object /%s: eval_cost too big %d\n", current_object ? current_object->name : "",
                  max_cost);
    eval_cost = max_cost;
    max_eval_error = true;
    ++num_too_long_evaluations;
    error("Too long evaluation. Execution aborted.\n");
}

void end_interrupted_evaluation() {
    refill_eval_cost();
    too_long_evaluation();
}

void checkpoint() {
    if (tracing(DEBUG_LPC)) {
        const source_location_t location = get_line_number_info();
        show_lpc_line(location.file, location.line);
    }
    if (eval_cost != 0 && !evaluation_interrupted) return;

    // The instruction is counted, and named by the error, although it never runs.
    ++opcode_counts[profiled_opcode(pc++)];
    end_interrupted_evaluation();
}

}  // namespace varlo
