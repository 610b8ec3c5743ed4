/*
 * Records references and claims for a heap audit: counted things get their extra_ref raised, and
 * blocks without a count get TAG_MARKED set in their tag.
 */
#include "values/marks.h"

#include <cstdio>

#include "values/live_blocks.h"

namespace varlo {
namespace {

// The pointer comes as void*, so whatever is passed here must begin with the fields of refed_t.
void mark_record(void* record) {
    if (record) ++static_cast<refed_t*>(record)->extra_ref;
}

}  // namespace

void mark_svalue(const svalue_t* value) {
    if (!value || (value->type & T_FREED)) return;
    if (value->type & T_REFED) {
        mark_record(value->u.refed);
    } else if (value->type == T_STRING && (value->subtype & STRING_COUNTED)) {
        mark_string(value->u.string);
    }
}

void mark_string(const char* counted) {
    if (counted) ++string_header(counted).extra_ref;
}

void mark_reference(array_t* array) {
    mark_record(array);
}

void mark_reference(funptr_t* function) {
    mark_record(function);
}

void mark_reference(object_t* ob) {
    mark_record(ob);
}

void mark_callback(string_or_func callback, bool is_pointer) {
    if (is_pointer) {
        mark_reference(callback.f);
    } else {
        mark_string(callback.s);
    }
}

void claim_block(const void* block, int expected_tag) {
    if (!block) return;
    const live_block_t found = describe_block(block);
    if (found.tag == expected_tag) {
        // The mark changes the tag, so a second claim no longer matches expected_tag and is
        // reported below.
        set_tag(found.address, found.tag | TAG_MARKED);
    } else {
        std::fprintf(stderr, "Expected node of type %04x: got %s %04x\n", expected_tag,
                     found.description, found.tag);
    }
}

}  // namespace varlo
