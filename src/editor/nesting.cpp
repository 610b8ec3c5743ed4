/*
 * Turns a stream of tokens into columns. For each token add() first pops the constructs that it
 * ends, then takes the column of the entry now on top, corrects it for the token itself, and
 * pushes the token with the column for what follows. The offset functions look at the top of the
 * stack, so they must run after the popping and before the push. Finished pieces stay on the stack
 * until a later token shows that nothing more belongs to them, which is how an "else" still finds
 * its "if".
 */
#include "editor/nesting.h"

namespace varlo {
namespace {

// A token ends the construct on top of the stack when it binds more weakly than that.
struct precedence_t {
    int on_stack;
    int incoming;
};

// An entry stays while its on_stack is no greater than the new token's incoming. A semicolon (2)
// thus ends a plain token (4) but not an open brace (1), and an "else" (6) leaves an "if" (6)
// where it is.
constexpr precedence_t precedence(Token token) {
    switch (token) {
        case Token::semicolon: return {7, 2};
        case Token::open_brace: return {1, 2};
        case Token::close_brace: return {7, 1};
        case Token::open_condition: return {1, 7};
        case Token::close_condition: return {2, 1};
        case Token::open_bracket:
        case Token::open_literal: return {1, 5};
        case Token::close_bracket: return {6, 1};
        case Token::other: return {4, 3};
        case Token::else_word: return {2, 6};
        case Token::if_word: return {6, 2};
        case Token::for_word:
        case Token::while_word: return {7, 2};
        case Token::do_word: return {2, 2};
        case Token::bottom: break;
    }
    return {0, 0};
}

}  // namespace

// Returns the token, which is known to close a condition only now.
Token nesting_t::close_finished_constructs(Token token) {
    while (true) {
        // Tested again on each pass, because the open condition may come to the top only after the
        // tokens inside it are popped.
        if (token == Token::close_bracket && open(0) == Token::open_condition) {
            token = Token::close_condition;
        }
        if (precedence(open(0)).on_stack <= precedence(token).incoming) return token;
        Token closed;
        // Pops a construct as a whole. In "if (a) b; else" the semicolon takes both parentheses of
        // the condition with it and stops at the "if", on which the "else" is then pushed.
        do {
            closed = stack_[top_--].token;
        } while (precedence(open(0)).on_stack >= precedence(closed).incoming);
    }
}

// From the column of the construct that it stands in.
int nesting_t::offset_of(Token token) const {
    const bool awaits_body = open(0) == Token::close_condition || open(0) == Token::else_word ||
                             open(0) == Token::do_word;
    switch (token) {
        // The brace of a body stands under its keyword, not a step further in as a single
        // statement does.
        case Token::open_brace: return awaits_body ? -step_ : 0;
        case Token::close_brace: return -step_;
        case Token::close_condition:
        case Token::close_bracket: return -(step_ / 2);
        // Cancels the step that the "else" added, so a chain of "else if" stays in one column.
        case Token::if_word: return open(0) == Token::else_word ? -step_ : 0;
        default: return 0;
    }
}

// From the token's own column.
int nesting_t::offset_after(Token token) const {
    const bool ends_body = open(0) == Token::close_condition || open(0) == Token::else_word;
    switch (token) {
        // A statement that was the whole body goes back to the keyword's column. With a step of 4
        // and "if" at 0, the body stands at 4 and what follows its semicolon at 0.
        case Token::semicolon: return ends_body ? -step_ : 0;
        case Token::open_brace:
        case Token::close_condition:
        case Token::else_word:
        case Token::do_word: return step_;
        case Token::open_condition:
        case Token::open_bracket:
        case Token::open_literal: return step_ / 2;
        default: return 0;
    }
}

std::optional<int> nesting_t::add(Token token, bool is_case_label) {
    token = close_finished_constructs(token);
    // Slot 0 holds the bottom entry, so MAX_DEPTH is the last valid index and the push below stays
    // inside the array.
    if (top_ == MAX_DEPTH) return {};

    const int own_column = column() + offset_of(token);
    const bool stands_out = is_case_label && open(0) == Token::open_brace;
    const entry_t entry = {token, own_column + offset_after(token)};
    stack_[++top_] = entry;
    // The label itself moves a step to the left, but the entry keeps the column without that step,
    // so the statements behind it are not affected.
    return stands_out ? own_column - step_ : own_column;
}

bool nesting_t::is_in_literal() const {
    return open(0) == Token::open_literal || open(1) == Token::open_literal ||
           (open(1) == Token::close_condition && open(2) == Token::open_literal);
}

}  // namespace varlo
