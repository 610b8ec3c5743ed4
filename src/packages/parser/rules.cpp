/*
 * Translates the text of a rule into tokens and back. make_rule() cuts the text at spaces,
 * tokenize() finds the token for each word, and append_token() checks the limits and adds up the
 * weight, by which the matcher compares rules. A mistake raises an error, so no half-made rule is
 * returned. The literals must be loaded before a rule that uses them is made.
 */
#include "packages/parser/rules.h"

#include <algorithm>

#include "base/errors.h"
#include "base/text.h"

namespace varlo {
namespace {

// tokenize() cuts this many characters off, so the names in TOKEN_DEFS must all have this length.
constexpr size_t TOKEN_NAME_LENGTH = 3;
constexpr size_t MAX_WORD_IN_MESSAGE = 50;

struct token_def_t {
    const char* name;
    int token;
};

// The four combinations of the living and plural bits each have a name here, and token_text()
// relies on finding them. "OBJ:lp" is thus shown as "LVS".
constexpr token_def_t TOKEN_DEFS[] = {
    {"OBJ", TOK_OBJ},
    {"STR", TOK_STR},
    {"WRD", TOK_WRD},
    {"LIV", TOK_OBJ | TOK_LIVING_BIT},
    {"OBS", TOK_OBJ | TOK_PLURAL_BIT},
    {"LVS", TOK_OBJ | TOK_LIVING_BIT | TOK_PLURAL_BIT},
};

int modifier_bit(char modifier) {
    switch (modifier) {
        case 'l': return TOK_LIVING_BIT;
        case 'v': return TOK_VISIBLE_BIT;
        case 'p': return TOK_PLURAL_BIT;
        case 'c': return TOK_CHOOSE_BIT;
        default: error("Unknown modifier '%c'\n", modifier);
    }
}

int with_modifiers(const token_def_t& def, std::string_view modifiers) {
    if (!is_object_token(def.token)) error("Illegal to have modifiers to '%s'\n", def.name);
    int token = def.token;
    for (const char modifier : modifiers) token |= modifier_bit(modifier);
    return token;
}

int tokenize(std::string_view word) {
    for (const token_def_t& def : TOKEN_DEFS) {
        if (!word.starts_with(def.name)) continue;
        const std::string_view rest = word.substr(TOKEN_NAME_LENGTH);
        if (rest.empty()) return def.token;
        if (rest.size() > 1 && rest[0] == ':') return with_modifiers(def, rest.substr(1));
    }
    const auto literal = std::find(literals.begin(), literals.end(), word);
    // The literal at index 0 becomes -1 and the one at index 2 becomes -3. The extra 1 keeps 0
    // free, which the matcher takes as the end of a rule.
    if (literal != literals.end()) return -static_cast<int>(literal - literals.begin()) - 1;

    const size_t shown = std::min(word.size(), MAX_WORD_IN_MESSAGE);
    error("Unknown token '%.*s%s'\n", static_cast<int>(shown), word.data(),
          shown < word.size() ? "..." : "");
}

// The more a token demands, the more it weighs.
int weight_of(int token) {
    if (!is_object_token(token)) return 1;
    const auto has = [=](int bit) { return (token & bit) != 0; };
    // OBJ weighs 3, LIV 4, OBS 2 and "OBS:v" 1, so an object token never weighs less than a
    // literal. "LIV in OBJ" comes to 4 + 1 + 3 = 8.
    return 3 + has(TOK_LIVING_BIT) - has(TOK_PLURAL_BIT) - has(TOK_VISIBLE_BIT);
}

bool is_plural_token(int token) {
    return is_object_token(token) && (token & TOK_PLURAL_BIT);
}

void append_token(rule_t& rule, int token) {
    if (rule.num_tokens == MAX_RULE_TOKENS) {
        error("Only %i tokens permitted per rule!\n", MAX_RULE_TOKENS);
    }
    // The new token is not in the rule yet, so two that are there already make this the third.
    if (is_object_token(token) && std::ranges::count_if(rule.tokens(), is_object_token) == 2) {
        error("Only two object tokens allowed per rule.\n");
    }
    if (is_plural_token(token) && std::ranges::any_of(rule.tokens(), is_plural_token)) {
        error("Only one plural token allowed per rule.\n");
    }
    rule.token[rule.num_tokens++] = token;
    rule.weight += weight_of(token);
}

const char* token_text(int token) {
    if (is_literal_token(token)) return literal_word(token);
    const int kind = token & ~(TOK_VISIBLE_BIT | TOK_CHOOSE_BIT);
    return std::ranges::find(TOKEN_DEFS, kind, &token_def_t::token)->name;
}

}  // namespace

rule_t make_rule(std::string_view text) {
    rule_t rule;
    while (!text.empty()) {
        const std::string_view word = text.substr(0, text.find(' '));
        if (!word.empty()) append_token(rule, tokenize(word));
        // For "OBJ in" this removes "OBJ" and leaves " in". The next word is then empty, and the
        // minimum of 1 removes the space; without it the loop would not end.
        text.remove_prefix(std::max<size_t>(word.size(), 1));
    }
    return rule;
}

const char* rule_string(const rule_t& rule) {
    // The next call overwrites the text, so a caller must use it before that.
    static char text[1024];
    char* end = strput(text, std::end(text), "");
    for (const int token : rule.tokens()) {
        if (end != text) end = strput(end, std::end(text), " ");
        end = strput(end, std::end(text), token_text(token));
    }
    return text;
}

}  // namespace varlo
