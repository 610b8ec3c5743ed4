/*
 * Turns a reading of a sentence into the name and arguments of an LPC function, and a refusal into
 * a message for the user. make_function() writes the name and pushes the arguments in two walks
 * over the same rule tokens, so a change to what one form leaves out of the name needs a matching
 * change in the arguments. The words as the user typed them follow the arguments proper.
 * make_error_message() walks the same tokens but asks the chosen objects for their short names.
 */
#include "packages/parser/applies.h"

#include "base/text.h"
#include "interpreter/apply.h"
#include "packages/parser/debug_output.h"

namespace varlo {
namespace {

// Indexed by Question, so the two questions about a pair share the prefixes of the single ones.
constexpr const char* PREFIXES[] = {"can_", "direct_", "indirect_", "do_", "direct_", "indirect_"};

// Whether the question gets the rule's n-th object as an array.
bool comes_as_array(const match_t& match, int n, Question question) {
    // Objects before the question's own number are settled and may be a whole set. With
    // ASK_INDIRECT a plural first object is an array, while the second is tried one at a time. The
    // questions about a pair get single objects.
    return n < question && question <= CALL_DO && match.is_plural();
}

const char* token_name(int token, bool as_array) {
    if (token == TOK_STR) return "str";
    if (token == TOK_WRD) return "wrd";
    if (token & TOK_LIVING_BIT) return as_array ? "lvs" : "liv";
    return as_array ? "obs" : "obj";
}

void write_name(const reading_t& reading, Question question, Form form, std::span<char> name) {
    char* end = name.data();
    const auto add = [&](std::string_view part) {
        end = strput(end, name.data() + name.size(), part);
    };
    add(PREFIXES[question]);
    add(form >= FORM_ANY_VERB ? "verb" : reading.verb->match_name);
    if (form == FORM_ANY_RULE) return add("_rule");

    int n = 0;
    for_each_token(reading, [&](int token, const match_t* match) {
        add("_");
        if (!match) return add(form == FORM_SPELLED_OUT ? literal_word(token) : "word");
        // Only objects are counted, so a string or word in the rule does not shift the numbers
        // that are compared with the question.
        n += is_object_token(token);
        add(token_name(token, comes_as_array(*match, n, question)));
    });
}

object_t* chosen_object(const match_t& match) {
    return match.chosen == NO_CANDIDATE ? nullptr : loaded_objects[match.chosen];
}

void push_object_argument(const reading_t& reading, const match_t& match, int n, Question question,
                          object_t* target) {
    // The questions about a pair must be handled first: their values are not object numbers, and
    // the comparisons below would take them for such. Both candidates have to be set in the
    // reading by then.
    if (question > CALL_DO) {
        push_object(loaded_objects[n == 1 ? reading.direct_object : reading.indirect_object]);
    } else if (n == question) {
        push_object(target);
    } else if (n > question || match.is_error()) {
        push_number(0);
    } else if (match.is_plural() && question == CALL_DO) {
        // CALL_DO gets the value prepared in the reading, which must be set by now. Earlier
        // questions get the full set of matches.
        push_svalue(*reading.plural_argument);
    } else if (match.is_plural()) {
        // An object can be destructed by the LPC code of an earlier question, so a chosen one is
        // checked before it is pushed and may become 0.
        push_bitvec_as_array(match.obs);
    } else if (is_alive(chosen_object(match))) {
        push_object(chosen_object(match));
    } else {
        push_number(0);
    }
}

void push_words(int first, int last) {
    copy_and_push_string(typed_text(first, last));
}

void push_arguments(const reading_t& reading, Question question, Form form, object_t* target) {
    if (form >= FORM_ANY_VERB) push_shared_string(reading.verb->match_name);
    if (form == FORM_ANY_RULE) copy_and_push_string(rule_string(reading.node->rule));
    int n = 0;
    for_each_token(reading, [&](int token, const match_t* match) {
        if (is_object_token(token)) {
            push_object_argument(reading, *match, ++n, question, target);
        } else if (match) {
            // A literal is passed just in the two forms whose name says "word" for it. The most
            // specific form has it in the name, and the most general one in the rule string.
            push_words(match->first, match->last);
        } else if (form == FORM_ANY_WORD || form == FORM_ANY_VERB) {
            push_shared_string(literal_word(token));
        }
    });
}

void push_real_names(const reading_t& reading, Form form) {
    // Word 0 is the verb as typed, which can differ from the match_name that push_arguments()
    // passes.
    if (form >= FORM_ANY_VERB) push_words(0, 0);
    for_each_token(reading, [](int, const match_t* match) {
        if (match) push_words(match->first, match->last);
    });
}

// Valid until the next call into LPC.
std::string_view query_the_short(object_t* ob) {
    const svalue_t* answer = is_alive(ob) ? apply("the_short", ob, 0, ORIGIN_DRIVER) : nullptr;
    return answer && answer->type == T_STRING ? answer->u.string : "the thing";
}

}  // namespace

function_call_t make_function(const reading_t& reading, Question question, Form form,
                              object_t* target) {
    function_call_t call;
    write_name(reading, question, form, call.name);
    // The count is the growth of the stack, so nothing else may be pushed in between. For "OBJ in
    // OBJ" with FORM_ANY_WORD it is 5: two objects, the word, and the typed text of both objects.
    const svalue_t* below = sp;
    push_arguments(reading, question, form, target);
    push_real_names(reading, form);
    call.num_arg = static_cast<int>(sp - below);
    return call;
}

parser_error_t make_error_message(const reading_t& reading, Question question) {
    char text[1024];
    char* end = strput(text, std::end(text), "You can't");
    const auto add = [&](std::string_view part) {
        // Two characters are kept free for the end of the sentence.
        end = strput(end, std::end(text) - 2, " ");
        end = strput(end, std::end(text) - 2, part);
    };
    add(words[0].text);

    int n = 0;
    for_each_token(reading, [&](int token, const match_t* match) {
        if (!match) return add(literal_word(token));
        // Matches are numbered from 0 and questions from 1: ASK_DIRECT refuses the first match,
        // ASK_CAN none.
        const bool is_refused = match - reading.matches.data() == question - 1;
        if (!is_object_token(token)) {
            return add(is_refused && token == TOK_STR ? "that"
                                                      : typed_text(match->first, match->last));
        }
        // Objects from the question's number on are not settled, so they have no name to show. A
        // refused ASK_INDIRECT for "put lamp in box" gives "You can't put the lamp in that." if
        // the lamp's short is "the lamp". add() copies that text at once, before another call into
        // LPC can invalidate it.
        const bool is_open = ++n >= question || match->is_plural();
        add(is_refused || is_open ? "that" : query_the_short(chosen_object(*match)));
    });
    strput(end, std::end(text), ".\n");
    debug_parse("%s", text);
    return message_error(text);
}

}  // namespace varlo
