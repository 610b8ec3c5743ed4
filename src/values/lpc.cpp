/*
 * Handles the cells that the inline functions of the header do not settle themselves. Freeing
 * lowers the count of a string or record and hands the last reference to the deallocator for its
 * kind; copying raises the count. A string's subtype decides whether it is counted and how it is
 * released. The last two functions turn a cell's string into a private or a shared one.
 */
#include "values/lpc.h"

#include <bit>

#include "base/errors.h"
#include "values/array.h"
#include "values/buffer.h"
#include "values/mapping.h"
#include "values/md.h"
#include "values/object_record.h"

namespace varlo {
namespace {

// In the order of their bits, from T_NUMBER to T_CLASS.
constexpr const char* type_names[] = {"int",      "string", "array",  "object", "mapping",
                                      "function", "float",  "buffer", "class"};

bool is_traced(uint16_t type) {
    return tracing(DEBUG_D_FLAG) && type == T_OBJECT;
}

// The empty array and the empty buffer are static, so they must not reach a deallocator even when
// their count gets to 0.
void deallocate_record(const svalue_t& value) {
    switch (value.type) {
        case T_ARRAY:
            if (value.u.arr != &the_null_array) dealloc_array(value.u.arr);
            break;
        case T_BUFFER:
            if (value.u.buf != &null_buf) debugfree(value.u.buf);
            break;
        case T_CLASS: dealloc_class(value.u.arr); break;
        case T_FUNCTION: dealloc_funp(value.u.fp); break;
        case T_MAPPING: dealloc_mapping(value.u.map); break;
        case T_OBJECT: dealloc_object(value.u.ob, "free_svalue"); break;
        default: break;
    }
}

void check_copy(const svalue_t* to, const svalue_t* from) {
    if (!from) fatal("Attempt to assign_svalue() from a null ptr.\n");
    if (!to) fatal("Attempt to assign_svalue() to a null ptr.\n");
    // Clearing the lowest bit must leave nothing but T_FREED. T_ARRAY with T_FREED, 0x2008,
    // passes; array with object, 0x18, leaves 0x10 and is fatal.
    if (from->type & (from->type - 1) & ~T_FREED) fatal("from->type is corrupt; >1 bit set.\n");
}

}  // namespace

const char* type_name(int type) {
    // T_REF is masked out because it has no entry in the table. For T_ARRAY, 0x8 / 0x2 is 4, whose
    // two trailing zeros select "array". A mask of several kinds gets the name of the lowest.
    if (const unsigned kinds = type & T_ANY & ~T_REF) {
        return type_names[std::countr_zero(kinds / T_NUMBER)];
    }
    switch (type) {
        case T_INVALID: return "*invalid*";
        case T_LVALUE: return "*lvalue*";
        case T_LVALUE_BYTE: return "*lvalue_byte*";
        case T_LVALUE_RANGE: return "*lvalue_range*";
        case T_ERROR_HANDLER: return "*error_handler*";
        case T_FREED: return "*freed*";
        case T_REF: return "*ref*";
        default: return "*unknown*";
    }
}

void deallocate_string_svalue(const svalue_t* value) {
    if (value->subtype & STRING_HASHED) {
        deallocate_string(value->u.string);
    } else {
        deallocate_malloced_string(value->u.string);
    }
}

void free_held_svalue(svalue_t* value, const char* freer) {
    // The cell is marked first, as it may lie inside what it holds.
    const svalue_t held = *value;
    value->type = T_FREED;
    // The freer's name stays in the cell, for the message if it is freed again.
    value->u.string = freer;

    if (held.type == T_STRING) {
        // Beside a kind, T_FREED means that the value has moved to the stack along with its
        // reference, so neither this branch nor the next lowers a count for it.
        free_string_svalue(&held);
    } else if ((held.type & T_REFED) && !(held.type & T_FREED)) {
        const uint32_t ref = --held.u.refed->ref;
        if (is_traced(held.type)) {
            trace(DEBUG_D_FLAG, "Free_svalue %s (%d) from %s\n", held.u.ob->name, ref, freer);
        }
        if (ref == 0) deallocate_record(held);
    } else if (held.type == T_ERROR_HANDLER) {
        held.u.error_handler->run(held.u.error_handler);
    } else if (held.type == T_FREED) {
        fatal("T_FREED svalue freed.  Previously freed by %s.\n", held.u.string);
    }
}

void copy_held_svalue(svalue_t* to, const svalue_t* from) {
    if (INTERNAL_CHECKS) check_copy(to, from);
    svalue_t copy = *from;
    // The copy of a variable marked as moved is an ordinary value. T_FREED alone is kept, as it is
    // the whole type.
    if (copy.type != T_FREED) copy.type &= ~T_FREED;

    if (copy.type == T_STRING) {
        if (copy.subtype & STRING_COUNTED) ref_string(copy.u.string);
    } else if (copy.type == T_OBJECT) {
        // Objects do not take the plain increment below, because a destructed one has to come out
        // as zero.
        copy = object_value(copy.u.ob, "assign_svalue_no_free");
    } else if (copy.type & T_REFED) {
        ++copy.u.refed->ref;
    }
    *to = copy;
}

void free_some_svalues(svalue_t* values, int count) {
    while (count-- > 0) int_free_svalue(&values[count], "free_some_svalues");
    debugfree(values);
}

// Constant and shared strings are always copied, a private one only if it has other holders. A
// sole holder gets its own text back.
char* unlink_string_svalue(svalue_t* value) {
    constexpr const char* DESCRIPTION = "unlink_string_svalue";
    const char* text = value->u.string;
    if (value->subtype == STRING_CONSTANT) {
        *value = malloced_string_cell(int_string_copy(text, DESCRIPTION));
    } else if (value->subtype == STRING_SHARED) {
        *value = malloced_string_cell(new_string_from(counted_text(text), DESCRIPTION));
        // The cell's reference is dropped only after the copy, which reads this text.
        free_string(text);
    } else if (string_header(text).ref > 1) {
        value->u.string = int_string_unlink(text, DESCRIPTION);
    }
    return const_cast<char*>(value->u.string);
}

void share_string_svalue(svalue_t* value) {
    // The shared string is made first, since freeing the cell's own string may destroy the text it
    // is made from.
    const char* shared = make_shared_string(svalue_text(*value));
    free_string_svalue(value);
    *value = shared_string_cell(shared);
}

}  // namespace varlo
