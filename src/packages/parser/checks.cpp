/*
 * Settles what a fully matched rule means by asking LPC functions, and keeps the outcome if it
 * beats the earlier ones. we_are_finished drops a rule that cannot win, and check_reading then
 * works on a copy of the matches: the user is asked first, next each object token alone, and last
 * the pairs of two tokens. A reading without errors replaces the result, while one with errors
 * competes for best_error_info. Messages pass through shared error records, and ask() empties
 * last_answer, so a text must be taken or cached before the next question.
 */
#include "packages/parser/checks.h"

#include <algorithm>
#include <optional>

#include "interpreter/apply.h"
#include "packages/parser/applies.h"
#include "packages/parser/debug_output.h"
#include "packages/parser/result.h"
#include "values/array.h"
#include "values/growing_array.h"
#include "values/marks.h"

namespace varlo {
namespace {

// These are no locals, because an error in an apply must not lose their messages.
parser_error_t current_error_info;  // what the reading will report
parser_error_t last_answer;         // of the object that was asked last
parser_error_t cached_answer;       // an earlier one that is still wanted
parser_error_t answer_at_ordinal;   // the refusal of the object that an ordinal points at
// Both the freeing and the marking walk this list, so a record that can own a message has to be in
// it.
constexpr parser_error_t* ERROR_RECORDS[] = {&best_error_info, &current_error_info, &last_answer,
                                             &cached_answer, &answer_at_ordinal};

// An object of a plural that accepted with a message. It is left out, and do_ is told why.
struct saved_error_t {
    parser_error_t error;
    int candidate;
};
// Holds the messages from one reading until the next one gets past check_can, so that
// record_success can still build the argument from them.
growing_array_t<saved_error_t> parallel_errors{TAG_PARSER, "parser saved errors"};

void free_parallel_errors() {
    for (saved_error_t& saved : parallel_errors) free_parser_error(saved.error);
    parallel_errors.release();
}

// Takes over the error. Only the first of a reading is reported.
void count_error(reading_t& reading, parser_error_t error) {
    // The count starts with the errors of the matching. If that left 1, an error found here makes
    // it 2 and is freed, and the earlier one stays in current_error_info.
    if (++reading.num_errors == 1) return replace_error(current_error_info, error);
    free_parser_error(error);
}

void fail_match(reading_t& reading, match_t& match, const parser_error_t& error) {
    count_error(reading, error);
    match.token = TOK_ERROR;
}

parser_error_t ambiguity(const bitvec_t& objects) {
    return {.error_type = PERR_AMBIGUOUS, .obs = objects};
}

parser_error_t bad_ordinal(int count) {
    return {.error_type = PERR_BAD_ORDINAL, .ord_error = count};
}

// Building a message calls into LPC, which is not done for an error that nobody will see.
parser_error_t refusal(const reading_t& reading, Question question) {
    // The result may thus be an empty record, and callers that test last_answer then see no
    // explanation at all.
    return reading.num_errors == 0 ? make_error_message(reading, question) : parser_error_t{};
}

// Asking.

enum class Answer { yes, no, text, no_function, object_gone };

// A text is left in last_answer.
Answer read_answer(const svalue_t* result) {
    if (!result) return Answer::no_function;
    if (result->type == T_NUMBER) {
        // Copied before the debug line, which can run LPC code, so that the result is not read
        // after it.
        const int number = result->u.number;
        debug_parse("Return value was: %i", number);
        return number ? Answer::yes : Answer::no;
    }
    if (result->type == T_STRING) {
        replace_error(last_answer, message_error(svalue_text(*result)));
        debug_parse("Returned string was: %s", last_answer.message);
        return Answer::text;
    }
    // Any other type counts as if the function did not exist, so ask() goes on to the next form.
    debug_parse("Return value was not a string or number.");
    return Answer::no_function;
}

// Tries each form of the function in the target, and then each in the rule's handler.
Answer ask(const reading_t& reading, Question question, object_t* target) {
    // After any answer but a text this stays empty, which is how the callers tell a plain yes from
    // one with a message.
    free_parser_error(last_answer);
    for (object_t* ob : {target, reading.node->handler}) {
        for (const Form form : FORMS) {
            // The forms tried before may have run LPC code that destructed the object. The test
            // after the call catches a function that destructs its own object, whose answer then
            // no longer counts.
            if (is_destructed(ob)) return Answer::object_gone;
            const function_call_t call = make_function(reading, question, form, target);
            debug_parse("Trying %s ... (/%s)", call.name, ob->name);
            const svalue_t* result = apply(call.name, ob, call.num_arg, ORIGIN_DRIVER);
            if (is_destructed(ob)) return Answer::object_gone;
            if (const Answer answer = read_answer(result); answer != Answer::no_function)
                return answer;
        }
    }
    // No LPC code may have run, so nothing else has paid for this.
    count_parse_step();
    return Answer::no_function;
}

// False when the rule is to be given up.
bool check_can(reading_t& reading) {
    const Answer answer = ask(reading, ASK_CAN, parse_user);
    if (answer == Answer::yes) return true;
    if (answer == Answer::object_gone) return false;
    // A refusal adds one error. If the best failure has 1 and this reading has 1 already, it would
    // end with 2 and lose; with 0 it would tie, and the weight would decide.
    if (reading.num_errors >= standings.best_num_errors) {
        debug_parse(answer == Answer::no_function ? "Nothing matched and we have a better match"
                                                  : "Have a better match; aborting ...");
        return false;
    }
    count_error(reading,
                answer == Answer::text ? take_error(last_answer) : refusal(reading, ASK_CAN));
    // The objects are still asked after a refusal, and their errors add to the count that
    // record_failure compares.
    return true;
}

// What the candidate has to say, for or against, is left in last_answer. A text accepts unless it
// begins with "#".
bool accepts(const reading_t& reading, Question question, int candidate) {
    switch (ask(reading, question, loaded_objects[candidate])) {
        case Answer::yes: return true;
        case Answer::text:
            if (last_answer.message[0] != '#') return true;
            // The argument is evaluated first, so the text without its "#" is copied before
            // replace_error frees the old message.
            replace_error(last_answer, message_error(counted_text(last_answer.message).substr(1)));
            break;
        case Answer::no: replace_error(last_answer, refusal(reading, question)); break;
        // No form of the function exists for the object, so the explanation is the one for the
        // rule as a whole.
        case Answer::no_function: replace_error(last_answer, refusal(reading, ASK_CAN)); break;
        case Answer::object_gone: break;
    }
    return false;
}

// False when there was none.
bool cache_last_answer() {
    if (!last_answer) return false;
    // A later message replaces an earlier one, so the last that was cached is the one reported.
    replace_error(cached_answer, take_error(last_answer));
    return true;
}

// For a match of which no object is left.
parser_error_t best_explanation(const reading_t& reading) {
    // A message from an object that accepted goes before the refusal of the one asked last.
    if (cached_answer) return take_error(cached_answer);
    return last_answer ? take_error(last_answer) : refusal(reading, ASK_CAN);
}

// One object token.

void check_plural(reading_t& reading, match_t& match, Question question) {
    for_each_member(match.obs, [&](int candidate) {
        const bool accepted = accepts(reading, question, candidate);
        // Only a plain yes keeps the candidate in the set.
        match.obs[candidate] = accepted && !last_answer;
        if (accepted && last_answer)
            parallel_errors.push_back({take_error(last_answer), candidate});
    });
    // Accepted messages have been taken by now, so what is left is the refusal of the last
    // candidate. If the first of two refuses and the second accepts with a text, the set is empty
    // but the match does not fail, and the text goes into the plural argument.
    if (match.obs.none() && last_answer) fail_match(reading, match, take_error(last_answer));
}

// The rule has a second object, so the choice is left to the check of the pairs.
void check_dependent(reading_t& reading, match_t& match, Question question) {
    for_each_member(match.obs, [&](int candidate) {
        // The message is cached only after an acceptance. That of a refusal stays in last_answer,
        // where best_explanation looks second.
        match.obs[candidate] = accepts(reading, question, candidate) && !cache_last_answer();
    });
    match.chosen = next_member(match.obs);
    if (match.obs.none()) fail_match(reading, match, best_explanation(reading));
}

// The ordinal counts the objects that accept, not all that were asked. With ordinal 2 and three
// members of which the first refuses, the second is accepted as number 1 and the third is chosen.
// With ordinal 3 and only two members, the error is a bad ordinal.
void check_by_ordinal(reading_t& reading, match_t& match, Question question) {
    free_parser_error(answer_at_ordinal);
    int asked = 0;
    int accepted = 0;
    for (int i = next_member(match.obs); i != NO_CANDIDATE; i = next_member(match.obs, i + 1)) {
        ++asked;
        if (!accepts(reading, question, i)) {
            if (asked == match.ordinal) replace_error(answer_at_ordinal, take_error(last_answer));
        } else if (++accepted == match.ordinal) {
            match.chosen = i;
            if (last_answer) fail_match(reading, match, take_error(last_answer));
            return;
        }
    }
    fail_match(reading, match,
               asked < match.ordinal ? bad_ordinal(accepted) : take_error(answer_at_ordinal));
}

// All members are asked unless the token lets the parser choose and the first to accept does so
// with a plain yes. Two that accept are ambiguous, and the error names only those two. A single
// one that accepted with a message fails with that message.
void check_singular(reading_t& reading, match_t& match, Question question) {
    bitvec_t accepted;
    for (int i = next_member(match.obs); i != NO_CANDIDATE; i = next_member(match.obs, i + 1)) {
        if (!accepts(reading, question, i)) continue;
        accepted.set(i);
        match.chosen = i;
        const bool is_plain = !cache_last_answer();
        if (is_plain && (match.token & TOK_CHOOSE_BIT) && accepted.count() == 1) return;
    }
    if (accepted.none() && last_answer) {
        fail_match(reading, match, take_error(last_answer));
    } else if (accepted.count() != 1) {
        fail_match(reading, match, ambiguity(accepted));
    } else if (cached_answer) {
        fail_match(reading, match, take_error(cached_answer));
    }
}

// The records are emptied first so that no answer about another token explains this one. The test
// for one of two comes before the ordinal, because an ordinal is then counted in the check of the
// pairs.
void check_match(reading_t& reading, match_t& match, Question question, bool one_of_two) {
    if (match.is_error()) return;
    free_parser_error(cached_answer);
    free_parser_error(last_answer);
    if (match.is_plural()) return check_plural(reading, match, question);
    if (one_of_two) return check_dependent(reading, match, question);
    if (match.ordinal) return check_by_ordinal(reading, match, question);
    check_singular(reading, match, question);
}

// Two object tokens together.

class pair_check_t {
public:
    pair_check_t(reading_t& reading, match_t& first, match_t& second)
        : reading_(reading), first_(first), second_(second) {}

    void run() {
        free_parser_error(cached_answer);
        // This ordinal counts only the objects that passed their own check, and it is applied
        // before any pair is asked.
        if (second_.ordinal && !keep_only_ordinal_of_second()) return;
        for (int d = next_member(first_.obs); d != NO_CANDIDATE;
             d = next_member(first_.obs, d + 1)) {
            for (int i = next_member(second_.obs); i != NO_CANDIDATE;
                 i = next_member(second_.obs, i + 1)) {
                if (!try_pair(d, i)) return;
            }
            if (firsts_.any() && first_is_settled_at_once()) break;
        }
        conclude();
    }

private:
    enum class Verdict { refused, accepted, accepted_with_message };

    bool keep_only_ordinal_of_second() {
        const int count = static_cast<int>(second_.obs.count());
        if (count < second_.ordinal) {
            fail_match(reading_, second_, bad_ordinal(count + 1));
            return false;
        }
        int position = 0;
        // With ordinal 2 and the members 3, 7 and 9, position reaches 2 at 7, and the others are
        // taken out.
        for_each_member(second_.obs,
                        [&](int i) { second_.obs[i] = ++position == second_.ordinal; });
        return true;
    }

    bool first_is_settled_at_once() const {
        // With an ordinal, firsts_ stays empty until the count is reached, so the first member
        // that enters it is the one wanted.
        return first_.ordinal || (!first_.is_plural() && (first_.token & TOK_CHOOSE_BIT));
    }

    Verdict check_one_relation(int d, int i) {
        reading_.direct_object = d;
        reading_.indirect_object = i;
        const auto accepts_pair = [&](bool ask_second) {
            return ask_second ? accepts(reading_, ASK_INDIRECT_OF_PAIR, i)
                              : accepts(reading_, ASK_DIRECT_OF_PAIR, d);
        };
        // A plural second object is asked before the first one; otherwise the first is asked
        // before the second. Both have to accept.
        if (!accepts_pair(second_.is_plural())) return Verdict::refused;
        // Must come before the second question, which would free the message.
        const bool has_message = cache_last_answer();
        if (!accepts_pair(!second_.is_plural())) return Verdict::refused;
        return has_message || cache_last_answer() ? Verdict::accepted_with_message
                                                  : Verdict::accepted;
    }

    bool is_ambiguous(const match_t& match, const bitvec_t& accepted, int candidate) {
        // A plural may have several members, and the same object may be accepted again in another
        // pair. Only a different second member is ambiguous.
        if (match.is_plural() || accepted.none() || accepted[candidate]) return false;
        count_error(reading_, ambiguity(match.obs));
        return true;
    }

    // False when the check is over.
    bool try_pair(int d, int i) {
        const Verdict verdict = check_one_relation(d, i);
        if (verdict == Verdict::refused) return true;
        if (is_ambiguous(second_, seconds_, i)) return false;
        // Without an ordinal this is true from the first pair. With ordinal 2 and a single second
        // object, the first accepted pair gives 1 and leaves firsts_ empty, and the next gives 2
        // and fills it.
        const bool ordinal_is_reached = ++pairs_accepted_ >= first_.ordinal;
        if (ordinal_is_reached && is_ambiguous(first_, firsts_, d)) return false;
        // A pair with a message is counted but enters neither set. Its text is in cached_answer,
        // where conclude finds it if no first object is left.
        if (verdict == Verdict::accepted) {
            seconds_.set(i);
            if (ordinal_is_reached) firsts_.set(d);
        }
        return true;
    }

    // A first object is accepted only together with a second.
    void conclude() {
        if (firsts_.none()) {
            const bool too_few = pairs_accepted_ < first_.ordinal && !cached_answer && !last_answer;
            return fail_match(reading_, first_,
                              too_few ? bad_ordinal(pairs_accepted_) : best_explanation(reading_));
        }
        first_.obs = firsts_;
        first_.chosen = next_member(firsts_);
        second_.obs = seconds_;
        second_.chosen = next_member(seconds_);
    }

    reading_t& reading_;
    match_t& first_;
    match_t& second_;
    // The members of the pairs that were accepted with no message.
    bitvec_t firsts_;
    bitvec_t seconds_;
    int pairs_accepted_ = 0;
};

void check_objects(reading_t& reading) {
    // Room for two, so a rule must not have more than two object tokens.
    match_t* objects[2] = {};
    int count = 0;
    for_each_token(reading, [&](int token, match_t* match) {
        if (is_object_token(token)) objects[count++] = match;
    });
    if (count > 0) check_match(reading, *objects[0], ASK_DIRECT, count == 2);
    if (count < 2) return;
    check_match(reading, *objects[1], ASK_INDIRECT, true);
    // Pairs are asked only if nothing has failed so far, in the matching or in the checks.
    if (reading.num_errors == 0) pair_check_t(reading, *objects[0], *objects[1]).run();
}

// The outcome.

bool cannot_win(const parse_state_t& state) {
    const int weight = state.node->rule.weight;
    // A rule of the same weight as the best success loses, so the earlier one stays.
    if (weight <= standings.best_match || state.num_errors > standings.best_num_errors) return true;
    return state.num_errors == standings.best_num_errors && weight < standings.best_error_match;
}

void record_failure(const reading_t& reading) {
    // Any other complaint is more use than that of words which name nothing.
    const int weight =
        current_error_info.error_type == PERR_UNKNOWN_WORDS ? 1 : reading.node->rule.weight;
    // Fewer errors win whatever the weight: one error at weight 10 replaces two at weight 90. With
    // equal errors only a greater weight does.
    const bool is_better = reading.num_errors == standings.best_num_errors
                               ? weight > standings.best_error_match
                               : reading.num_errors < standings.best_num_errors;
    if (!is_better) return debug_parse("Have better match; aborting ...");
    replace_error(best_error_info, take_error(current_error_info));
    standings.best_num_errors = reading.num_errors;
    standings.best_error_match = weight;
}

// What the master makes of the messages, the last first, and then the objects.
void push_plural_argument(const match_t& match) {
    push_bitvec_as_array(match.obs, parallel_errors.size());
    array_t* argument = sp->u.arr;
    for (int i = 0; i < parallel_errors.size(); ++i) {
        const saved_error_t& saved = parallel_errors[parallel_errors.size() - 1 - i];
        // The slot holds a zero, so it can be overwritten without freeing, and the array takes
        // over the reference. With three messages, item 0 gets the third.
        argument->item[i] = get_the_error(saved.error, loaded_objects[saved.candidate]);
    }
}

void record_success(reading_t& reading) {
    // Set even if the handler turns out to be destructed, so lighter rules are dropped from here
    // on.
    standings.best_match = reading.node->rule.weight;
    forget_result();
    if (is_destructed(reading.node->handler)) return;

    const svalue_t* below = sp;
    for_each_token(reading, [&](int, const match_t* match) {
        if (!match || !match->is_plural()) return;
        push_plural_argument(*match);
        // Points into the stack, so the result has to be saved before the arguments are popped.
        reading.plural_argument = sp;
    });
    save_result(reading);
    pop_down_to(below);
}

void check_reading(const parse_state_t& state) {
    reading_t reading{state.verb, state.node, {}, state.num_errors};
    // The checks narrow the sets and overwrite tokens, which must not reach the matches that the
    // matcher holds.
    std::copy_n(matches, state.num_matches, reading.matches.begin());
    replace_error(current_error_info, state.error);
    if (!check_can(reading)) return;

    free_parallel_errors();
    check_objects(reading);
    if (reading.num_errors) {
        record_failure(reading);
    } else {
        record_success(reading);
    }
}

}  // namespace

void we_are_finished(const parse_state_t& state) {
    debug_nested([&] {
        debug_parse("we_are_finished");
        // Raised before the tests below, so it also counts for a rule that is then dropped.
        standings.found_level = FOUND_RULE;
        if (cannot_win(state)) return debug_parse("Have a better match; aborting ...");
        if (!state.node->is_removed) check_reading(state);
    });
}

void free_check_errors() {
    for (parser_error_t* record : ERROR_RECORDS) free_parser_error(*record);
    free_parallel_errors();
}

void mark_check_errors() {
    for (const parser_error_t* record : ERROR_RECORDS) mark_string(record->message);
    for (const saved_error_t& saved : parallel_errors) mark_string(saved.error.message);
}

}  // namespace varlo
