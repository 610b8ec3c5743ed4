/*
 * Moves, replaces and frees error records so that each message has one owner, and has the master
 * turn a record into a value by pushing its kind, the object and the details of that kind.
 */
#include "packages/parser/errors.h"

#include <utility>

#include "driver/master.h"

namespace varlo {
namespace {

void push_details(const parser_error_t& record) {
    switch (record.error_type) {
        case PERR_NOT_HERE:
        case PERR_NONLIVING:
        case PERR_OUT_OF_REACH:
            push_shared_string(record.noun->name);
            // 0 if exactly one candidate has the noun, and 1 for none or several.
            return push_number(record.noun->noun.count() != 1);
        case PERR_AMBIGUOUS: return push_bitvec_as_array(record.obs);
        case PERR_BAD_ORDINAL: return push_number(record.ord_error);
        // The added reference goes to the stack, and the record keeps its own.
        case PERR_MESSAGE: return push_malloced_string(ref_string(record.message));
        case PERR_UNKNOWN_WORDS: return copy_and_push_string(record.unknown_words);
        case PERR_PLURAL_NOT_ALLOWED:
        case PERR_NONE: return;
    }
}

}  // namespace

parser_error_t message_error(std::string_view text) {
    return {.error_type = PERR_MESSAGE, .message = int_string_copy(text, "parser message")};
}

parser_error_t take_error(parser_error_t& record) {
    return std::exchange(record, {});
}

void replace_error(parser_error_t& record, const parser_error_t& taken_over) {
    // The old message is freed first, so the new record must not share it.
    if (record.message) free_malloced_string(record.message);
    record = taken_over;
}

void free_parser_error(parser_error_t& record) {
    if (record) replace_error(record, {});
}

svalue_t get_the_error(const parser_error_t& record, object_t* concerned) {
    const svalue_t* below = sp;
    push_number(record.error_type);
    push_object(concerned);
    push_details(record);
    // The count varies with the kind: 3 for an ambiguity, 4 for a noun out of reach.
    svalue_t* answer = apply_master_ob(APPLY_PARSER_ERROR_MESSAGE, static_cast<int>(sp - below));
    return answer && answer != &no_master ? take_result(answer) : const0;
}

}  // namespace varlo
