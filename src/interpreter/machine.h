// The evaluator's own copies of the registers that nearly every instruction changes. The rules for
// them are at the top of evaluator.cpp.
//
// The compiler keeps a machine_t in processor registers only if its address never leaves the
// evaluator, so every function that takes one is always inlined.
#pragma once

#include "base/bytes.h"
#include "interpreter/budget.h"
#include "interpreter/cells.h"
#include "interpreter/profile.h"

namespace varlo {

struct machine_t {
    const uint8_t* pc;
    svalue_t* sp;
    svalue_t* fp;

    // The budget, in two parts. When the allowance runs out, the next instruction goes through
    // checkpoint(). So withholding all but one unit is how a trace or a signal gets its turn, and
    // neither needs a test of its own in every instruction.
    uint32_t allowance = 0;
    uint32_t withheld = 0;

    // The arguments that "..." has added to the list that the next instruction takes.
    int num_varargs = 0;

    // Writes the registers back. The global fp is always current.
    [[gnu::always_inline]] void save() const {
        varlo::pc = pc;
        varlo::sp = sp;
        eval_cost = static_cast<int>(allowance + withheld);
    }

    // After a call has been entered or left.
    [[gnu::always_inline]] void load_frame() {
        pc = varlo::pc;
        sp = varlo::sp;
        fp = varlo::fp;
    }

    // After an efun, or anything else that may have run LPC code.
    [[gnu::always_inline]] void load_budget() {
        allowance = static_cast<uint32_t>(eval_cost);
        withheld = 0;
        if (((debug_level & DEBUG_LPC) | evaluation_interrupted) != 0) [[unlikely]]
            ask_for_checkpoint();
    }

    [[gnu::always_inline]] void ask_for_checkpoint() {
        withheld += allowance - 1;
        allowance = 1;
    }

    // Pays for the next instruction. False when it must go through checkpoint() first.
    [[gnu::always_inline]] bool pay() { return --allowance != 0; }

    [[gnu::always_inline]] void poll_signals() {
        if (evaluation_interrupted) [[unlikely]]
            ask_for_checkpoint();
    }

    // Has a function do the work on the global registers. It may raise. If it can run LPC code and
    // come back, load_budget() must follow.
    template <class Function, class... Arguments>
    [[gnu::always_inline]] void delegate(Function function, Arguments... arguments) {
        save();
        function(arguments...);
        sp = varlo::sp;
    }

    // Steps over the next opcode if it is this one and needs no checkpoint. It is then paid for and
    // counted, and the caller carries it out, which saves a jump.
    [[gnu::always_inline]] bool take_next(Opcode opcode) {
        if (*pc != opcode || allowance == 1) return false;
        ++pc;
        --allowance;
        ++opcode_counts[opcode];
        return true;
    }

    // Operands.

    [[gnu::always_inline]] int byte() { return *pc++; }

    [[gnu::always_inline]] int word() {
        pc += 2;
        return load_be16(pc - 2);
    }

    [[gnu::always_inline]] int long_word() {
        pc += 4;
        return static_cast<int>(load_be32(pc - 4));
    }

    [[gnu::always_inline]] int with_varargs(int count) {
        count += num_varargs;
        num_varargs = 0;
        return count;
    }

    [[gnu::always_inline]] svalue_t* local(int slot) const {
        if (INTERNAL_CHECKS && slot >= csp->num_local_variables) {
            save();
            fatal("Tried to push non-existent local\n");
        }
        return fp + slot;
    }

    [[gnu::always_inline]] static svalue_t* global(int slot) {
        return find_value(slot + variable_index_offset);
    }

    // Branches, whose distance is the word at pc.

    [[gnu::always_inline]] void forward_if(bool taken) {
        if (taken) {
            pc += load_be16(pc);
        } else {
            pc += 2;
        }
    }

    [[gnu::always_inline]] void back_if(bool taken) {
        if (taken) [[likely]] {
            pc -= load_be16(pc);
            poll_signals();
        } else {
            pc += 2;
        }
    }

    // The stack.

    [[gnu::always_inline]] void need_room(int count) const {
        if (sp >= end_of_stack - count) [[unlikely]] {
            save();
            stack_overflow();
        }
    }

    // A new top cell, which the caller fills at once.
    [[gnu::always_inline]] svalue_t* push() {
        need_room(1);
        return ++sp;
    }

    [[gnu::always_inline]] void pop() { release_cell(sp--); }
};

}  // namespace varlo
