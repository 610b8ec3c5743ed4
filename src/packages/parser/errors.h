// Why a reading of a sentence failed. The master turns that into words for the player.
#pragma once

#include "packages/parser/candidates.h"

namespace varlo {

// The master sees these numbers.
enum ParserError {
    PERR_NONE = 0,
    PERR_NOT_HERE = 1,  // the noun is known, but none of its objects fits the rest of the phrase
    PERR_NONLIVING = 2,
    PERR_OUT_OF_REACH = 3,
    PERR_AMBIGUOUS = 4,
    PERR_BAD_ORDINAL = 5,
    PERR_MESSAGE = 6,
    PERR_UNKNOWN_WORDS = 7,
    PERR_PLURAL_NOT_ALLOWED = 8,
};

// The kind says which of the other members counts. Only a message is owned, so a record of any
// other kind can be copied freely.
struct parser_error_t {
    ParserError error_type = PERR_NONE;
    const hash_entry_t* noun = nullptr;
    bitvec_t obs{};                    // those that the phrase could mean
    int ord_error = 0;                 // how many objects there were
    const char* message = nullptr;     // a private string
    std::string_view unknown_words{};  // in the input

    explicit operator bool() const { return error_type != PERR_NONE; }
};

[[nodiscard]] parser_error_t message_error(std::string_view text);

// Empties the record, and returns what it held.
[[nodiscard]] parser_error_t take_error(parser_error_t& record);
void replace_error(parser_error_t& record, const parser_error_t& taken_over);
void free_parser_error(parser_error_t& record);

// The master's answer to an error, with a reference of its own, or 0. The object concerned may be
// null.
[[nodiscard]] svalue_t get_the_error(const parser_error_t& record, object_t* concerned);

}  // namespace varlo
