// The expression of an #if or #elif. It is pushed back in front of the directive's newline, which
// ends it, so that macros expand in it as they do anywhere else.

#include "base/arithmetic.h"
#include "compiler/compiler.h"
#include "compiler/lexer/directives.h"
#include "compiler/lexer/macros.h"

namespace varlo {
namespace {

// Higher than the priority of each binary operator, so a unary operator takes just the operand
// next to it: "-2 + 3" is (-2) + 3 = 1.
constexpr int UNARY_PRIORITY = 12;
// Above the 0 with which a whole or bracketed expression is read, so that a "?" is still taken
// there.
constexpr int CHOICE_PRIORITY = 1;
// Only macros can nest an expression deeper than its line is long.
constexpr int MAX_NESTING = MAX_TOKEN_LENGTH;

// Operands are computed even where "&&", "||" or "?" then discards them, so a zero divisor there
// is fatal too. The value returned after the error is just a filler.
int divide(int a, int b) {
    if (b != 0) return wrapping_divide(a, b);
    lexerror("division by 0 in #if");
    return a;
}

int modulo(int a, int b) {
    if (b != 0) return wrapping_remainder(a, b);
    lexerror("modulo by 0 in #if");
    return a;
}

// A null combine marks "?", which needs a third operand and is finished by read_choice().
struct binary_operator_t {
    std::string_view text;
    int priority;
    int (*combine)(int, int);
};

// An operator comes before those that it begins with.
constexpr binary_operator_t binary_operators[] = {
    {"*", 11, wrapping_multiply},
    {"/", 11, divide},
    {"%", 11, modulo},
    {"+", 10, wrapping_add},
    {"-", 10, wrapping_subtract},
    {"<<", 9, shift_left},
    {">>", 9, shift_right},
    {"<=", 8, [](int a, int b) -> int { return a <= b; }},
    {">=", 8, [](int a, int b) -> int { return a >= b; }},
    {"<", 8, [](int a, int b) -> int { return a < b; }},
    {">", 8, [](int a, int b) -> int { return a > b; }},
    {"==", 7, [](int a, int b) -> int { return a == b; }},
    {"!=", 7, [](int a, int b) -> int { return a != b; }},
    {"&&", 3, [](int a, int b) -> int { return a && b; }},
    {"||", 2, [](int a, int b) -> int { return a || b; }},
    {"&", 6, [](int a, int b) { return a & b; }},
    {"^", 5, [](int a, int b) { return a ^ b; }},
    {"|", 4, [](int a, int b) { return a | b; }},
    {"?", CHOICE_PRIORITY, nullptr},
};

// Only the first fatal error is worth reporting.
int give_up(const char* message) {
    if (!lex_fatal) lexerror(message);
    return 0;
}

void expect_in_defined(char c, const char* otherwise) {
    skip_blanks();
    if (!accept_char(c)) yyerror(otherwise);
}

// The entry of the name in "defined(name)", or null.
const ident_hash_elem_t* read_operand_of_defined() {
    skip_blanks();
    // Remembered so that "defined X" gets one error, for the missing "(", and not a second one for
    // the ")".
    const bool has_bracket = *input.outp == '(';
    expect_in_defined('(', "Missing ( in defined");
    skip_blanks();
    const ident_hash_elem_t* entry = find_ident(read_word());
    if (has_bracket) expect_in_defined(')', "Missing ) in defined");
    return entry;
}

// Takes a name out of the input and pushes back what it stands for, which peek() then reads again.
// The operand of "defined" is read as a bare word, since expanding it would lose the name that is
// asked about.
void replace_name() {
    const std::string_view name = read_word();
    if (name == "defined" || name == "efun_defined") {
        const ident_hash_elem_t* entry = read_operand_of_defined();
        const bool holds = entry && (name == "defined" ? !!entry->macro : entry->dn.efun_num >= 0);
        // The blanks keep the digit apart from what follows: "defined(A)5" must not turn into the
        // number 15.
        add_input(holds ? " 1 " : " 0 ");
    } else if (!expand_define(name, find_ident(name))) {
        // A name that expand_define() leaves alone counts as 0.
        add_input(" 0 ");
    }
}

// The next character that is neither white space nor part of a name. It stays unread.
char peek() {
    // A loop, since the text that replaces a name may itself begin with a name.
    for (skip_blanks(); !lex_fatal && is_name_start(*input.outp); skip_blanks()) replace_name();
    // A fatal error and the end of the file both look like the end of the line, so callers have
    // one ending to test for.
    return lex_fatal || at_end_of_file() ? '\n' : *input.outp;
}

bool accept(char c) {
    return peek() == c && accept_char(c);
}

// A leading 0 selects the base: "0x1F" is 1 * 16 + 15 = 31 and "017" is 15. In "08" the 8 is no
// octal digit and stays unread, so evaluate_condition() complains of it. Values too large for an
// int wrap.
int read_number() {
    int base = 10;
    if (accept_char('0')) base = accept_char('x') || accept_char('X') ? 16 : 8;
    int value = 0;
    while (digit_value(*input.outp) < base) {
        value = wrapping_add(wrapping_multiply(value, base), digit_value(*input.outp++));
    }
    return value;
}

// It stays unread. Null where the expression ends.
const binary_operator_t* peek_operator() {
    const char next = peek();
    if (next == '\n') return nullptr;
    for (const binary_operator_t& candidate : binary_operators) {
        if (std::string_view(input.outp, input.end).starts_with(candidate.text)) return &candidate;
    }
    // Other characters, such as ")" or ":", end the expression quietly and are left for the caller
    // to check.
    if (next == '=' || next == '!' || next == '~') give_up("illegal operator use in #if");
    return nullptr;
}

int cond_get_exp(int priority, int nesting);

int read_operand(int nesting) {
    if (accept('(')) {
        // Priority 0 starts afresh inside the brackets, and ")" ends the inner expression because
        // it is no operator.
        const int value = cond_get_exp(0, nesting);
        if (!accept(')') && !lex_fatal) yyerror("bracket not paired in #if");
        return value;
    }
    if (accept('~')) return ~cond_get_exp(UNARY_PRIORITY, nesting);
    if (accept('!')) return !cond_get_exp(UNARY_PRIORITY, nesting);
    if (accept('-')) return wrapping_negate(cond_get_exp(UNARY_PRIORITY, nesting));
    if (accept('+')) return cond_get_exp(UNARY_PRIORITY, nesting);

    const char next = peek();
    if (is_digit(next)) return read_number();
    if (next == '\n') return give_up("missing expression in #if");
    const bool is_binary = std::string_view("*/%<>=&^|?").find(next) != std::string_view::npos;
    return give_up(is_binary ? "illegal unary operator in #if" : "illegal character in #if");
}

// Called when the "?" and the value behind it have been read. Both values are computed before one
// is chosen, because the text of the other has to be consumed anyway.
int read_choice(int condition, int if_true, int nesting) {
    if (!accept(':')) {
        if (!lex_fatal) yyerror("'?' without ':' in #if");
        return 0;
    }
    const int if_false = cond_get_exp(CHOICE_PRIORITY, nesting);
    return condition ? if_true : if_false;
}

// Reads on while the operators bind tighter than priority.
int cond_get_exp(int priority, int nesting) {
    // nesting is passed by value, so it measures depth and not the number of operands.
    if (++nesting > MAX_NESTING) return give_up("Condition too complex in #if");
    int value = read_operand(nesting);
    for (auto* found = peek_operator(); found && found->priority > priority;
         found = peek_operator()) {
        input.outp += found->text.size();
        // The right side stops at an operator of equal priority, which groups from the left:
        // "10-4-3" is 6 - 3 = 3. One that binds tighter is taken in: "2+3*4" is 2 + 12 = 14.
        const int right = cond_get_exp(found->priority, nesting);
        // Must come before combining: the filler 0 of a failed operand would make divide() report
        // a second error.
        if (lex_fatal) break;
        value = found->combine ? found->combine(value, right) : read_choice(value, right, nesting);
    }
    return value;
}

}  // namespace

std::optional<bool> evaluate_condition(std::string_view expression, const char* directive) {
    // Has to come before add_input(), which writes in front of the reading position. Only then
    // does the expression end at the directive's own newline.
    put_back_newline();
    add_input(expression);
    const int value = cond_get_exp(0, 0);
    if (lex_fatal) return {};
    // Anything left over, as in "1 2", is an error, and skip_line() drops it so that it is not
    // compiled.
    if (at_end_of_line()) return value != 0;
    yyerrorf("Condition too complex in %s", directive);
    skip_line();
    return {};
}

}  // namespace varlo
