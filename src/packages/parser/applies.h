// The functions that the parser calls for a reading of a sentence, and their arguments.
//
// Each is looked for in four forms, from the most specific to the most general. For "put" and the
// rule "OBJ in OBJ" those of do_ are do_put_obj_in_obj, do_put_obj_word_obj, do_verb_obj_word_obj
// and do_verb_rule; what a form leaves out of the name, it passes as an argument.
#pragma once

#include "packages/parser/matcher.h"

namespace varlo {

// The first four also count the objects: a function gets those before its own number as they were
// chosen, that one as it is being tried, and 0 for the later ones.
enum Question {
    ASK_CAN = 0,
    ASK_DIRECT = 1,
    ASK_INDIRECT = 2,
    CALL_DO = 3,
    ASK_DIRECT_OF_PAIR = 4,
    ASK_INDIRECT_OF_PAIR = 5,
};

enum Form { FORM_SPELLED_OUT, FORM_ANY_WORD, FORM_ANY_VERB, FORM_ANY_RULE };
inline constexpr Form FORMS[] = {FORM_SPELLED_OUT, FORM_ANY_WORD, FORM_ANY_VERB, FORM_ANY_RULE};

// A path that has used up the sentence. The checks narrow its matches, so it has copies of its own.
struct reading_t {
    const verb_t* verb;
    const verb_node_t* node;
    std::array<match_t, MAX_RULE_TOKENS> matches;
    int num_errors;

    // The candidates that are being tried together.
    int direct_object = NO_CANDIDATE;
    int indirect_object = NO_CANDIDATE;
    // What do_ gets for a plural token. It lies on the stack.
    const svalue_t* plural_argument = nullptr;
};

// Calls visit(token, match) for each token of the rule. The match of a literal is null.
template <class Reading, class Visit>
void for_each_token(Reading& reading, Visit visit) {
    auto* next = reading.matches.data();
    for (const int token : reading.node->rule.tokens()) {
        visit(token, is_literal_token(token) ? nullptr : next++);
    }
}

struct function_call_t {
    char name[256];
    int num_arg;
};

// Pushes the arguments. The target is the object that the question is about.
function_call_t make_function(const reading_t& reading, Question question, Form form,
                              object_t* target);

// "You can't", and the sentence with "that" for what was refused. This calls into LPC.
[[nodiscard]] parser_error_t make_error_message(const reading_t& reading, Question question);

}  // namespace varlo
