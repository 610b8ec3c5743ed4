/*
 * Runs a depth-first search with backtracking over the readings of a sentence. match_sentence()
 * finds the verbs, grouper_t sets the global words to one grouping after another, and parse_rule()
 * walks the tokens of a rule. At a token that can take words in several ways, control passes
 * through continue_with_match() back into parse_rule() for the rest of the rule, and a return
 * means that the next way is tried. The state is passed by value, while matches, words, standings
 * and the step count are shared, so one search must end before another begins.
 */
#include "packages/parser/matcher.h"

#include <algorithm>

#include "base/text.h"
#include "interpreter/interpret.h"
#include "packages/parser/checks.h"
#include "packages/parser/debug_output.h"
#include "packages/parser/sentence.h"

namespace varlo {
namespace {

// No token of a rule may have this value. Literals keep clear of it, as they are numbered from -1
// downwards.
constexpr int END_OF_RULE = 0;

int steps_taken = 0;

// One rule.

void parse_rule(parse_state_t state);

int token_at(const parse_state_t& state, int index) {
    return index < state.node->rule.num_tokens ? state.node->rule.token[index] : END_OF_RULE;
}

// The first group from this one on that is the literal, or the number of groups.
int find_literal(int token, int from) {
    const std::string_view literal = literal_word(token);
    // The result is a place in words, not in the part that was searched. A start equal to the
    // number of groups is allowed and finds nothing.
    return static_cast<int>(std::ranges::find(words.subspan(from), literal, &word_t::text) -
                            words.begin());
}

parser_error_t unknown_words(int first, int last) {
    return {.error_type = PERR_UNKNOWN_WORDS, .unknown_words = typed_text(first, last)};
}

// The caller has already moved tok_index past the STR, so token_at() shows what follows it. A STR
// at the end must take all the rest, as leftover words would fail the rule anyway. Elsewhere each
// length is tried: with groups 1 to 3 left, it takes 1, then 1 to 2, then 1 to 3.
void match_string(const parse_state_t& state) {
    const int first = state.word_index;
    const int last_word = first + state.words_left() - 1;
    if (token_at(state, state.tok_index) == END_OF_RULE) {
        debug_parse("Taking rest of sentence as STR");
        continue_with_match(state, {TOK_STR, first, last_word});
    } else {
        for (int last = first; last <= last_word; ++last) {
            debug_parse("Trying potential STR match");
            continue_with_match(state, {TOK_STR, first, last});
        }
    }
    debug_parse("Done trying to match STR");
}

void match_objects(int token, const parse_state_t& state) {
    parse_obj(token, state);
    // Words that name nothing are worth a complaint only while there is no better one.
    if (standings.best_match == 0 && standings.best_error_match == 0) {
        const int first = state.word_index;
        for (int last = first; last < std::ssize(words); ++last) {
            continue_with_error(state, first, last, unknown_words(first, last));
        }
    }
    debug_parse("Done trying to match OBJ");
}

// A literal that comes later than it should makes the object phrase before it a failed one, which
// reaches up to the literal.
bool skip_to_literal(int token, parse_state_t& state) {
    // tok_index is one past the literal, so 1 means that the literal opens the rule and has no
    // phrase before it. For the same reason the token before it is at tok_index - 2.
    if (state.tok_index == 1) return false;
    debug_parse("last match to error ...");
    const int before = token_at(state, state.tok_index - 2);
    if (!is_object_token(before) || (before & TOK_CHOOSE_BIT)) {
        debug_parse(before == TOK_STR ? "Nope.  STR rule last." : "default case");
        return false;
    }
    const int place = find_literal(token, state.word_index);
    if (place == std::ssize(words)) {
        debug_parse("Literal not found in forward search");
        return false;
    }

    debug_parse("Changing last match.");
    // Literals leave no match, so the last match belongs to the object token before this one. It
    // may be overwritten, because continue_with_match() fills the entry anew for each branch. For
    // "get ball x y in box" and the rule "OBJ in OBJ", the phrase 1 to 1 becomes an error from 1
    // to 3, and the rule goes on at word 5.
    match_t& phrase = matches[state.num_matches - 1];
    phrase = {TOK_ERROR, phrase.first, place - 1};
    // An error that this path already carries is kept as the one to report.
    if (++state.num_errors == 1) state.error = unknown_words(phrase.first, phrase.last);
    state.word_index = place + 1;
    return true;
}

bool match_literal(int token, parse_state_t& state) {
    if (words[state.word_index].text != literal_word(token)) return skip_to_literal(token, state);
    debug_parse("Matched literal: %s", literal_word(token));
    ++state.word_index;
    return true;
}

void match_tokens(parse_state_t& state) {
    // Only literals go round this loop. The other tokens branch, and the calls that they return
    // have already dealt with the rest of the rule.
    for (;;) {
        const int token = token_at(state, state.tok_index++);
        if (token == END_OF_RULE) {
            // A rule that ends while words are left is dropped without an error, as it does not
            // fit this grouping.
            if (state.words_left() == 0) we_are_finished(state);
            return debug_parse("exiting parse_rule ...");
        }
        if (state.words_left() == 0) return debug_parse("Ran out of words to parse.");
        if (token == TOK_STR) return match_string(state);
        if (token == TOK_WRD) {
            debug_parse("Trying WRD match");
            return continue_with_match(state, {TOK_WRD, state.word_index, state.word_index});
        }
        if (is_object_token(token)) return match_objects(token, state);
        if (!match_literal(token, state)) return;
    }
}

void parse_rule(parse_state_t state) {
    count_parse_step();
    debug_nested([&] {
        debug_parse("parse_rule");
        match_tokens(state);
    });
}

// A quick test that spares most rules the search: their first two literals must occur, in order.
bool literals_occur(const rule_t& rule) {
    // The search starts behind the verb, which is group 0.
    int from = 1;
    int tested = 0;
    for (const int token : rule.tokens()) {
        if (!is_literal_token(token) || ++tested > 2) continue;
        debug_verbose("check_literal: %s", literal_word(token));
        // With 3 groups, a literal in the last one gives 2 + 1 = 3, which passes. A missing one
        // gives 3 + 1 = 4 and fails. A rule without literals passes.
        from = find_literal(token, from) + 1;
        const bool found = from <= std::ssize(words);
        debug_verbose(found ? "yes" : "no");
        if (!found) return false;
    }
    return true;
}

void show_interpretation() {
    if (!debug_parse_depth) return;
    char line[2048];
    char* end = strput(line, std::end(line), "");
    for (const word_t& word : words) {
        end = strput(end, std::end(line), word.text);
        end = strput(end, std::end(line), ":");
    }
    debug_parse("Trying interpretation: %s", line);
}

// The groupings of the words that follow one verb.
class grouper_t {
public:
    grouper_t(const verb_t* verb, int sentence_length, const object_t* only_handler)
        : verb_(verb), sentence_length_(sentence_length), only_handler_(only_handler) {}

    // Appends the group, and tries every way to go on from it.
    void parse_recurse(int first, int last) {
        count_parse_step();
        groups_[num_groups_++] = {first, last, plain_words(first, last)};
        const int next = last + 1;
        // All words are in groups now, and the loop below has nothing to do.
        if (next == sentence_length_) parse_rules();
        for (int end = next; end < sentence_length_; ++end) {
            if (ends_of_groups_from(next)[end]) parse_recurse(next, end);
        }
        // Frees the place, so that the caller's loop can put its next, longer group there.
        --num_groups_;
    }

private:
    using word_set_t = std::bitset<MAX_SENTENCE_WORDS>;

    const word_set_t& ends_of_groups_from(int first) {
        word_set_t& ends = group_ends_[first];
        // A single word is a group even when the game does not know it, so its own bit can also
        // tell that the row has been filled in.
        if (ends[first]) return ends;
        ends[first] = true;
        for (int last = first + 1; last < sentence_length_; ++last) {
            ends[last] = findstring(plain_words(first, last)) != nullptr;
        }
        return ends;
    }

    void parse_rules() {
        // The global refers to groups_ itself, so it follows this grouper and must be set again
        // for each grouping.
        words = {groups_, num_groups_};
        show_interpretation();
        for (const verb_node_t* node = verb_->node; node; node = node->next) {
            if (node->is_removed) continue;
            if (parse_is_verbose()) debug_verbose("Rule: %s", rule_string(node->rule));
            if (only_handler_ && node->handler != only_handler_) continue;
            // A rule of the same weight as the best success is still tried; only lighter ones are
            // skipped.
            if (node->rule.weight < standings.best_match || !literals_occur(node->rule)) continue;
            if (debug_parse_depth) debug_parse("Trying rule: %s", rule_string(node->rule));
            parse_rule({verb_, node});
        }
    }

    const verb_t* verb_;
    int sentence_length_;
    const object_t* only_handler_;
    word_t groups_[MAX_SENTENCE_WORDS];
    size_t num_groups_ = 0;
    word_set_t group_ends_[MAX_SENTENCE_WORDS];  // by the first word; empty until it is needed
};

}  // namespace

std::string_view typed_text(int first, int last) {
    // Turns places in the grouping into places in the sentence. With the groups 0, 1 to 2 and 3,
    // asking for 1 to 2 gives the typed words 1 to 3.
    return typed_words(words[first].first, words[last].last);
}

void count_parse_step() {
    // With a budget of 1000, the first 1000 steps pass and the next one raises.
    if (steps_taken++ >= max_cost) too_long_evaluation();
}

void continue_with_match(parse_state_t state, const match_t& match) {
    debug_verbose("Adding match: tok = %i start = %i end = %i", match.token, match.first,
                  match.last);
    // state is a copy, so the caller's count stays and its next branch writes to this same entry.
    matches[state.num_matches++] = match;
    state.word_index = match.last + 1;
    state.num_errors += match.is_error();
    debug_verbose("State is: %x, num_errors: %i\n", steps_taken, state.num_errors);
    parse_rule(state);
}

void continue_with_error(parse_state_t state, int first, int last, const parser_error_t& error) {
    state.error = error;
    continue_with_match(state, {TOK_ERROR, first, last});
}

void match_sentence(std::string_view input, const object_t* only_handler) {
    // Reset at the start and not at the end, because the efuns read the standings after the search
    // to choose between a call and an error.
    standings = {};
    steps_taken = 0;
    const int length = split_sentence(input);
    // A verb may have several words, so each beginning of the sentence is looked up, up to the
    // whole of it.
    for (int last = 0; last < length; ++last) {
        const char* name = findstring(plain_words(0, last));
        for (const verb_t* entry = verbs_like(name); entry; entry = entry->next) {
            // Shared strings exist once for each text, so comparing pointers compares names.
            if (entry->real_name != name) continue;
            // An entry that refers to another verb is parsed with that verb's rules.
            const verb_t* verb = entry->real ? entry->real : entry;
            standings.found_level = std::max(standings.found_level, FOUND_VERB);
            if (verb->has_objects) load_objects();
            grouper_t(verb, length, only_handler).parse_recurse(0, last);
        }
    }
}

}  // namespace varlo
