// How deep a token of LPC code stands, for the indenter. This is an operator-precedence parser that
// accepts anything: its stack has the open constructs, each with the column for what follows it.
#pragma once

#include <array>
#include <optional>

namespace varlo {

enum class Token {
    semicolon,
    open_brace,
    close_brace,
    open_condition,  // the "(" after if, for, while or do
    close_condition,
    open_bracket,
    open_literal,  // of an array, a mapping or a function
    close_bracket,
    other,
    else_word,
    if_word,
    for_word,
    while_word,
    do_word,
    bottom,
};

class nesting_t {
public:
    explicit nesting_t(int step) : step_(step) {}

    // The column for the token, if it begins a line. None when the nesting is too deep.
    std::optional<int> add(Token token, bool is_case_label);

    int column() const { return stack_[top_].column; }
    bool is_after_keyword() const { return open(0) >= Token::if_word && open(0) <= Token::do_word; }
    // Whether a "])" here is one token.
    bool is_in_literal() const;

private:
    struct entry_t {
        Token token;
        int column;
    };
    static constexpr int MAX_DEPTH = 1023;

    Token open(int below_top) const {
        return below_top < top_ ? stack_[top_ - below_top].token : Token::bottom;
    }
    Token close_finished_constructs(Token token);
    int offset_of(Token token) const;
    int offset_after(Token token) const;

    std::array<entry_t, MAX_DEPTH + 1> stack_{{{Token::bottom, 0}}};
    int top_ = 0;
    int step_;
};

}  // namespace varlo
