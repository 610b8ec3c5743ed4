// The search for the best reading of a sentence: every verb that its first words make, every way to
// group the others into known names, every rule of the verb, and every way to share the groups out
// among the rule's tokens. Each reading that uses up all the words goes to we_are_finished().
#pragma once

#include "packages/parser/errors.h"
#include "packages/parser/verbs.h"

namespace varlo {

// One word of the sentence, or several that together are a string which the game knows.
struct word_t {
    int first;
    int last;
    std::string_view text;  // in lower case
};

// The grouping that is being tried. The first is the verb.
inline std::span<const word_t> words;

// The groups from first to last, as they were typed.
std::string_view typed_text(int first, int last);

// What one token of a rule has taken. Literals have none.
struct match_t {
    int token = TOK_ERROR;  // without the plural bit when the words name a single object
    int first = 0;
    int last = 0;
    int ordinal = 0;
    bitvec_t obs{};
    int chosen = NO_CANDIDATE;

    bool is_error() const { return token == TOK_ERROR; }
    bool is_plural() const { return token & TOK_PLURAL_BIT; }
};

// How far one path through a rule has come. It is copied at every branch.
struct parse_state_t {
    const verb_t* verb;
    const verb_node_t* node;
    int tok_index = 0;
    int word_index = 1;
    int num_matches = 0;
    int num_errors = 0;
    parser_error_t error{};  // never a message

    int words_left() const { return static_cast<int>(words.size()) - word_index; }
};

// The paths share these. Each owns the first num_matches, and writes only behind those it was
// given.
inline match_t matches[MAX_RULE_TOKENS];

// How close the parse has come. It is the negated result when no error says more.
enum FoundLevel { FOUND_NOTHING = 0, FOUND_VERB = 1, FOUND_RULE = 2 };

struct standings_t {
    FoundLevel found_level = FOUND_NOTHING;
    int best_match = 0;  // the weight of the best success, or 0
    // Of the failures, the one with the fewest errors is reported, and of those the heaviest.
    int best_num_errors = INT32_MAX;
    int best_error_match = 0;
};
inline standings_t standings;

// With a handler, only its rules are tried.
void match_sentence(std::string_view input, const object_t* only_handler);

// The search runs no LPC instructions, but can be as long as a player likes. So it counts steps of
// its own, and raises "Too long evaluation" when there have been as many as the budget allows.
void count_parse_step();

// These go on with the rule after the words up to match.last have been taken.
void continue_with_match(parse_state_t state, const match_t& match);
void continue_with_error(parse_state_t state, int first, int last, const parser_error_t& error);

// phrases.cpp: goes on with the rule after each way to read the next words as objects.
void parse_obj(int token, const parse_state_t& state);

}  // namespace varlo
