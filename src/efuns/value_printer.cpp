// Any value as text for a person to read: sprintf's %O.
//
// The master names the objects, and its code can change or drop the containers that are being
// printed. So each of them is held, or copied, for as long as the printer is inside it.
#include "base/text.h"
#include "compiler/instructions.h"
#include "driver/master.h"
#include "driver/object.h"
#include "interpreter/function.h"
#include "values/array.h"
#include "values/mapping.h"
#include "values/outbuffer.h"

namespace varlo {
namespace {

// The largest indent at which a value is still printed. Each array level adds 2, so with an
// outermost array at 0, items ten levels down (indent 20) are shown and those at the eleventh (22)
// become "...".
constexpr int MAX_INDENT = 20;

// Bound arguments are not indented further, so pointers within pointers need a limit of their own.
constexpr int MAX_NESTED_FUNCTIONS = 1000;
// The count belongs to the whole process, so a print that the master starts while another is under
// way shares the limit with it.
int nested_functions = 0;

// Each item but the last ends in a comma and a newline. The last one gets its newline after the
// loop, followed by the indent for the caller's closing bracket.
void print_items(const array_t* array, outbuffer_t* out, int indent) {
    for (int i = 0; i < array->size && !out->is_full(); ++i) {
        svalue_to_string(&array->item[i], out, indent + 2, i + 1 < array->size);
    }
    outbuf_addchar(out, '\n');
    outbuf_add_repeated(out, ' ', indent);
}

void print_array(const array_t* array, outbuffer_t* out, int indent) {
    if (array->size == 0) return outbuf_add(out, "({ })");
    outbuf_addv(out, "({ /* sizeof() == %d */\n", array->size);
    print_items(array, out, indent);
    outbuf_add(out, "})");
}

// There is no short form for an instance without members: it prints "CLASS( 0 elements", an empty
// line and the closing bracket.
void print_class(const array_t* instance, outbuffer_t* out, int indent) {
    outbuf_addv(out, "CLASS( %d element%s\n", instance->size, instance->size == 1 ? "" : "s");
    print_items(instance, out, indent);
    outbuf_add(out, " )");
}

// Keys and values in turn, from the first bucket up.
array_t* copy_entries(const mapping_t* mapping) {
    // Each pair takes two cells, so pair k has its key at item 2k and its value at 2k + 1. The new
    // cells hold nothing to release, which is why they are filled with assign_svalue_no_free().
    array_t* entries = int_allocate_empty_array(2 * mapping->count);
    svalue_t* next = entries->item;
    // table_size is the index of the last bucket and not their number, hence the <=.
    for (int bucket = 0; bucket <= mapping->table_size; ++bucket) {
        for (const mapping_node_t* node = mapping->table[bucket]; node; node = node->next) {
            for (const svalue_t& value : node->values) assign_svalue_no_free(next++, &value);
        }
    }
    return entries;
}

void print_mapping(const mapping_t* mapping, outbuffer_t* out, int indent) {
    if (mapping->count == 0) return outbuf_add(out, "([ ])");
    outbuf_addv(out, "([ /* sizeof() == %d */\n", mapping->count);
    array_t* entries = copy_entries(mapping);
    for (int i = 0; i < entries->size && !out->is_full(); i += 2) {
        svalue_to_string(&entries->item[i], out, indent + 2);
        outbuf_add(out, " : ");
        // The value follows its key on the same line, so it is not indented again, but what it
        // contains is set 4 deeper than the mapping. Every pair ends in a comma and a newline, the
        // last one too, so the closing bracket needs no newline before it.
        svalue_to_string(&entries->item[i + 1], out, indent + 4, true, true);
    }
    free_array(entries);
    outbuf_add_repeated(out, ' ', indent);
    outbuf_add(out, "])");
}

void print_object(object_t* ob, outbuffer_t* out) {
    outbuf_addchar(out, '/');
    outbuf_add(out, ob->name);
    // After an evaluation or depth error, or without room on the stack for the argument, the
    // master is not called and the path alone has to do.
    if (max_eval_error || too_deep_error || sp + 1 >= end_of_stack) return;
    push_object(ob);
    // The call pops the pushed object even when it fails. The result lies in apply_ret_value,
    // which the next apply overwrites, so its text is added to the output at once. Null means an
    // error or no such function.
    const svalue_t* name = safe_apply_master_ob(APPLY_OBJECT_NAME, 1);
    if (!name || name->type != T_STRING) return;
    outbuf_add(out, " (\"");
    outbuf_add(out, name->u.string);
    outbuf_add(out, "\")");
}

void print_function_name(const funptr_t* function, outbuffer_t* out) {
    object_t* owner = function->hdr.owner;
    switch (function->kind()) {
        case FP_LOCAL:
            // The index means something only in the owner's program, so a pointer whose owner is
            // gone prints as "0".
            return outbuf_add(out, is_alive(owner)
                                       ? function_name(loaded_program(owner), function->f.index)
                                       : "0");
        case FP_EFUN: return outbuf_add(out, query_instr_name(function->f.index));
        case FP_SIMUL: {
            const function_t* entry = simuls[function->f.index].func;
            return outbuf_add(out, entry ? entry->name : "0");
        }
        // A functional has no name to look up, so its parameters are shown: with num_arg 2 the
        // text is "<code>($1, $2)".
        default:
            outbuf_add(out, "<code>(");
            for (int k = 1; k <= function->f.functional.num_arg; ++k)
                outbuf_addv(out, "%s$%d", k > 1 ? ", " : "", k);
            return outbuf_addchar(out, ')');
    }
}

void print_function(const funptr_t* function, outbuffer_t* out, int indent) {
    // This return comes before the counter is raised, so each increment keeps its matching
    // decrement.
    if (nested_functions == MAX_NESTED_FUNCTIONS) return outbuf_add(out, "...");
    ++nested_functions;
    outbuf_add(out, "(: ");
    print_function_name(function, out);
    if (const array_t* bound = function->hdr.args) {
        for (const svalue_t& argument : bound->items()) {
            outbuf_add(out, ", ");
            svalue_to_string(&argument, out, indent);
        }
    }
    outbuf_add(out, " :)");
    --nested_functions;
}

// The caller must hold a reference to any counted value for the whole call, since printing an
// object runs code in the master.
void print_value(const svalue_t& value, outbuffer_t* out, int indent) {
    switch (value.type) {
        case T_INVALID: return outbuf_add(out, "T_INVALID");
        case T_NUMBER: return outbuf_add(out, number_text(value.u.number).view());
        case T_REAL: return outbuf_add(out, number_text(value.u.real).view());
        // The text goes out between quotes as it stands. Quotes or newlines within it are not
        // escaped here.
        case T_STRING:
            outbuf_addchar(out, '"');
            outbuf_add(out, value.u.string);
            return outbuf_addchar(out, '"');
        case T_ARRAY: return print_array(value.u.arr, out, indent);
        case T_CLASS: return print_class(value.u.arr, out, indent);
        case T_MAPPING: return print_mapping(value.u.map, out, indent);
        case T_OBJECT: return print_object(value.u.ob, out);
        case T_FUNCTION: return print_function(value.u.fp, out, indent);
        case T_BUFFER: return outbuf_add(out, "<buffer>");
        default: return outbuf_add(out, "!ERROR: GARBAGE SVALUE!");
    }
}

}  // namespace

// The recursion of the printer runs through here: print_value() picks a printer by type, and the
// printers of containers come back with a larger indent. Both limits on the output, its size and
// its depth, are therefore tested at this one place before anything is written.
void svalue_to_string(const svalue_t* value, outbuffer_t* out, int indent, bool trailing,
                      bool indented_already) {
    if (out->is_full()) return;
    if (indent > MAX_INDENT) return outbuf_add(out, "...");
    if (!indented_already) outbuf_add_repeated(out, ' ', indent);
    // The deeper indent also ends a long chain of lvalues. The inner call writes the trailing
    // comma, so this one returns without adding another.
    if (value->type == T_LVALUE) {
        outbuf_add(out, "lvalue: ");
        return svalue_to_string(value->u.lvalue, out, indent + 2, trailing);
    }

    if (value->type & T_REFED) {
        // The cell behind value may be overwritten while the master runs. The copy keeps the
        // contents alive, and value is not read again after the printing.
        svalue_t held = copy_of(*value);
        print_value(held, out, indent);
        int_free_svalue(&held, "svalue_to_string");
    } else {
        print_value(*value, out, indent);
    }
    if (trailing) outbuf_add(out, ",\n");
}

}  // namespace varlo
