// The language of rules, such as "OBJ in OBJ:v": their tokens, and the literal words that the
// master allows in them.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace varlo {

inline constexpr int TOK_ERROR = 1;  // never in a rule: it marks words that failed to match
inline constexpr int TOK_STR = 2;    // one or more words
inline constexpr int TOK_WRD = 3;    // exactly one
inline constexpr int TOK_OBJ = 4;    // with any of the bits below
inline constexpr int TOK_LIVING_BIT = 8;
inline constexpr int TOK_VISIBLE_BIT = 16;  // the object need not be within reach
inline constexpr int TOK_PLURAL_BIT = 32;
inline constexpr int TOK_CHOOSE_BIT = 64;  // of several objects the first will do

inline constexpr int MAX_RULE_TOKENS = 10;

constexpr bool is_object_token(int token) {
    return token >= TOK_OBJ;
}

// A negative token stands for one of the literals.
constexpr bool is_literal_token(int token) {
    return token < 0;
}

struct rule_t {
    std::array<int, MAX_RULE_TOKENS> token{};
    int num_tokens = 0;
    int weight = 1;  // of two rules that match, the heavier wins

    std::span<const int> tokens() const { return {token.data(), static_cast<size_t>(num_tokens)}; }
    bool operator==(const rule_t&) const = default;
};

// Shared strings. The master is asked once in a run, so the tokens of a rule keep their meaning.
inline std::span<const char*> literals;

inline const char* literal_word(int token) {
    return literals[-token - 1];
}

// Raises when the text is no rule.
rule_t make_rule(std::string_view text);
// The rule without its "v" and "c" modifiers. Valid until the next call.
const char* rule_string(const rule_t& rule);

}  // namespace varlo
