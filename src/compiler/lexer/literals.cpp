/*
 * Turns numeric, character and string literals into tokens and leaves their value in yylval. The
 * scan functions and their helpers all work by moving input.outp, so each begins where the one
 * before it stopped. Numbers and numeric escapes share read_digits(), while character constants
 * and strings share read_escape(). The NUL behind the input ends a run of digits by itself, but
 * code that takes whatever comes next has to ask at_end_of_file() first. Whoever reads past a
 * newline must count it, or current_line falls behind.
 */
#include "compiler/lexer/literals.h"

#include <charconv>
#include <limits>

#include "base/arithmetic.h"
#include "compiler/compiler.h"
#include "compiler/grammar.h"
#include "compiler/lexer/input.h"
#include "compiler/scratchpad.h"

namespace varlo {
namespace {

constexpr size_t MAX_STRING_LITERAL = 1022;
constexpr int MAX_BYTE = 255;
constexpr char ESCAPE = 27;

// Saturates.
int read_digits(int base) {
    int value = 0;
    for (; digit_value(*input.outp) < base; ++input.outp) {
        value = saturate_to_int(int64_t{value} * base + digit_value(*input.outp));
    }
    return value;
}

int scan_hexadecimal() {
    input.outp += 2;
    yylval.number = read_digits(16);
    return INT_LITERAL;
}

int scan_decimal() {
    const char* start = input.outp;
    yylval.number = read_digits(10);
    char* point = input.outp;
    if (!accept_char('.')) return INT_LITERAL;

    // Only moves past the fraction, since from_chars() reads the whole number again. In "1..5" a
    // second point follows, so the input goes back to the first one and the token is the integer
    // 1.
    read_digits(10);
    if (*input.outp == '.') {
        input.outp = point;
        return INT_LITERAL;
    }
    // from_chars() leaves this alone when the number is out of a float's range.
    float real = yylval.number == 0 ? 0.0F : std::numeric_limits<float>::infinity();
    std::from_chars(start, input.outp, real);
    yylval.real = real;
    return REAL_LITERAL;
}

int read_numeric_escape(int base, const char* out_of_range) {
    // Takes as many digits as there are: "\1234" is octal 668, which is over 255 and becomes 'x'.
    const int value = read_digits(base);
    if (value <= MAX_BYTE) return value;
    yywarn(out_of_range);
    return 'x';
}

int read_hexadecimal_escape() {
    if (digit_value(*input.outp) < 16) {
        return read_numeric_escape(16, "Illegal character constant.");
    }
    yywarn("\\x must be followed by a valid hex value; interpreting as 'x' instead.");
    return 'x';
}

// The backslash has been read, and the file goes on.
int read_escape(const char* octal_out_of_range) {
    if (digit_value(*input.outp) < 8) return read_numeric_escape(8, octal_out_of_range);
    const char c = *input.outp++;
    switch (c) {
        case 'n': return '\n';
        case 't': return '\t';
        case 'r': return '\r';
        case 'b': return '\b';
        case 'a': return '\a';
        case 'e': return ESCAPE;
        case 'x': return read_hexadecimal_escape();
        // Reached only from a character constant, because scan_string() takes out a backslash and
        // newline itself.
        case '\n': count_line(); return c;
        case '\'':
        case '"':
        case '\\': return c;
        default: yywarn("Unknown \\ escape."); return static_cast<signed char>(c);
    }
}

int read_character() {
    if (at_end_of_file()) return 0;
    const char c = *input.outp++;
    if (c == '\\' && !at_end_of_file()) return read_escape("Illegal character constant.");
    if (c == '\n') count_line();
    return static_cast<signed char>(c);
}

}  // namespace

int scan_number() {
    const char* start = input.outp;
    // Without a hexadecimal digit, as in "0xg", the token is the decimal 0 and the x stays in the
    // input.
    const bool is_hexadecimal =
        start[0] == '0' && to_lower(start[1]) == 'x' && digit_value(start[2]) < 16;
    const int token = is_hexadecimal ? scan_hexadecimal() : scan_decimal();
    if (static_cast<size_t>(input.outp - start) <= MAX_TOKEN_LENGTH) return token;
    lexerror("Line too long");
    return NO_TOKEN;
}

int scan_character_constant() {
    ++input.outp;
    yylval.number = read_character();
    if (!accept_char('\'')) {
        yyerror("Illegal character constant");
        yylval.number = 0;
    }
    return INT_LITERAL;
}

int scan_string() {
    char text[MAX_STRING_LITERAL];
    size_t length = 0;
    for (++input.outp; !at_end_of_file();) {
        char c = *input.outp++;
        if (c == '"') {
            yylval.string = scratch_copy({text, length});
            return STRING_LITERAL;
        }
        if (c == '\n') {
            count_line();
        } else if (c == '\\' && accept_char('\n')) {
            count_line();
            continue;
        } else if (c == '\\' && !at_end_of_file()) {
            c = static_cast<char>(read_escape("Illegal character constant in string."));
        }
        // The closing quote is looked for first, so exactly 1022 characters still fit. An escape
        // counts as one.
        if (length == MAX_STRING_LITERAL) {
            lexerror("String too long");
            return BROKEN_LITERAL;
        }
        text[length++] = c;
    }
    unexpected_end_of_file("End of file in string");
    return BROKEN_LITERAL;
}

}  // namespace varlo
