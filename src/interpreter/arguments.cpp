/*
 * Raises the errors for arguments of the wrong kind.
 */
#include "interpreter/arguments.h"

#include "compiler/instructions.h"
#include "interpreter/upcalls.h"
#include "values/outbuffer.h"

namespace varlo {
namespace {

void add_kind_names(outbuffer_t* out, int kinds) {
    const char* separator = "";
    // Each kind is one bit, so the loop doubles from T_NUMBER to T_CLASS. Two bits set give two
    // names with " or " between them.
    for (int kind = T_NUMBER; kind <= T_CLASS; kind <<= 1) {
        if (!(kinds & kind)) continue;
        outbuf_addv(out, "%s%s", separator, type_name(kind));
        separator = " or ";
    }
}

}  // namespace

void bad_arg(int argument, int opcode) {
    error("Bad Argument %d to %s()\n", argument, query_instr_name(opcode));
}

void bad_argument(const svalue_t* value, int expected, int argument, int opcode) {
    outbuffer_t out;
    // Printing the value can run code in the master. Should an error end it, the handler on the
    // stack frees the unfinished text.
    cleanup_t release_text{[&] { outbuf_release(&out); }};
    push_error_handler(release_text);

    outbuf_addv(&out, "Bad argument %d to %s%s\nExpected: ", argument, query_instr_name(opcode),
                opcode >= EFUN_BASE ? "()" : "");
    add_kind_names(&out, expected);
    outbuf_add(&out, " Got: ");
    svalue_to_string(value, &out);
    outbuf_add(&out, ".\n");

    // The text is taken out first, so the handler that pop_stack() runs finds nothing to release.
    const svalue_t text = outbuf_take(&out);
    pop_stack();
    error_needs_free(text.u.string);
}

}  // namespace varlo
