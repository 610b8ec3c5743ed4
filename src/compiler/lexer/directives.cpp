/*
 * Reads a directive's line into a buffer of its own, splits it into a word and an argument, and
 * runs the handler for that word. Open conditionals form a stack that says whether a branch has
 * been taken. A branch that does not hold is skipped right away, up to the newline before the
 * directive that ends it, and that directive then arrives here in the ordinary way. The handlers
 * share one flag for the directive's newline, which is taken before they run and is afterwards
 * either put back or kept as read.
 */
#include "compiler/lexer/directives.h"

#include "base/log.h"
#include "compiler/compiler.h"
#include "compiler/lexer/macros.h"

namespace varlo {
namespace {

enum class Conditional {
    expect_else,   // no branch has been taken yet
    expect_endif,  // one has, and any further one is skipped
};
// One entry for each conditional that is open, the innermost last. Those inside a skipped branch
// get no entry, since skip_branch() counts them itself.
growing_array_t<Conditional> conditionals{TAG_COMPILER, "handle_cond"};
// The newline of the running directive's line has been read.
bool newline_is_taken = false;

struct pragma_t {
    std::string_view name;
    int bit;
};

constexpr pragma_t our_pragmas[] = {
    {"strict_types", PRAGMA_STRICT_TYPES},
    {"save_types", PRAGMA_SAVE_TYPES},
    {"warnings", PRAGMA_WARNINGS},
    {"optimize", PRAGMA_OPTIMIZE},
    {"show_error_context", PRAGMA_SHOW_ERROR_CONTEXT},
};

std::string_view first_word(std::string_view text) {
    return {text.begin(), std::find_if(text.begin(), text.end(), is_space)};
}

// The directive that the line behind the reading position begins with, if any.
std::string_view next_directive() {
    // The reading position has to be at a newline. A "#" counts just when it directly follows,
    // though blanks may stand between it and the word.
    if (input.outp[1] != '#') return {};
    const char* word = input.outp + 2;
    while (is_space_within_line(*word)) ++word;
    return first_word({word, input.end});
}

// Stops at the newline before the directive that ends the branch, which is then read as any other.
void skip_branch(bool stop_at_else) {
    // Each round starts at a newline and looks at the line behind it, so the first line after the
    // directive is examined too.
    put_back_newline();
    int nesting = 0;
    while (!at_end_of_file()) {
        const std::string_view word = next_directive();
        if (word == "if" || word == "ifdef" || word == "ifndef") {
            ++nesting;
        } else if (nesting > 0) {
            // While nesting is above 0, the #else and #elif of an inner conditional are passed
            // over, and its #endif brings the count down by one.
            nesting -= word == "endif";
        } else if (word == "endif" || word == "elif" || (word == "else" && stop_at_else)) {
            return;
        }
        ++input.outp;
        skip_line();
        // Counts the newline that was stepped over. The one it now stands at is left to whoever
        // reads it.
        if (!at_end_of_file()) count_line();
    }
    unexpected_end_of_file("Unexpected end of file while looking for #endif");
}

void skip_to_next_branch() {
    skip_branch(true);
}

// Stops at an #elif too, but handle_elif() then finds expect_endif and skips on from there.
void skip_other_branches() {
    skip_branch(false);
}

// After a skip the entry says expect_else, so that the #elif or #else where the skip stopped can
// still be taken.
void handle_cond(bool holds) {
    if (!holds) skip_to_next_branch();
    conditionals.push_back(holds ? Conditional::expect_endif : Conditional::expect_else);
}

void handle_if(std::string_view expression, const char* directive) {
    if (const std::optional<bool> holds = evaluate_condition(expression, directive)) {
        handle_cond(*holds);
    }
}

void handle_elif(std::string_view expression) {
    if (conditionals.empty()) return lexerror("Unexpected #elif");
    // The branch above was taken, so this expression is not even evaluated.
    if (conditionals.back() == Conditional::expect_endif) return skip_other_branches();
    // handle_if() pushes a fresh entry for the same conditional, so the old one has to go first.
    conditionals.pop_back();
    handle_if(expression, "#elif");
}

void handle_else() {
    if (conditionals.empty()) return lexerror("Unexpected #endif");
    if (conditionals.back() == Conditional::expect_endif) return skip_other_branches();
    // From here on a further #else or #elif of this conditional is skipped.
    conditionals.back() = Conditional::expect_endif;
}

void handle_endif() {
    if (conditionals.empty()) return lexerror("Unexpected #endif");
    conditionals.pop_back();
}

void handle_named_macro(std::string_view directive, std::string_view argument) {
    if (argument.empty()) return lexerror("Illegal # command");
    const std::string_view name = first_word(argument);
    if (directive == "undef") return handle_undef(name);
    // Compares two truths: for #ifndef with no such macro, false == false holds.
    handle_cond((lookup_define(name) != nullptr) == (directive == "ifdef"));
}

void handle_pragma(std::string_view name) {
    const bool turns_off = name.starts_with("no_");
    if (turns_off) name.remove_prefix(3);
    for (const pragma_t& pragma : our_pragmas) {
        if (pragma.name != name) continue;
        pragmas = turns_off ? pragmas & ~pragma.bit : pragmas | pragma.bit;
        return;
    }
    yywarn("Unknown #pragma, ignored.");
}

void echo(std::string_view text) {
    debug_message("%.*s\n", static_cast<int>(text.size()), text.data());
}

}  // namespace

void put_back_newline() {
    if (!newline_is_taken) return;
    // Cleared so that a second call does nothing. handle_directive() calls this after a skip or an
    // expression that has already stepped back.
    newline_is_taken = false;
    --input.outp;
}

bool keep_newline() {
    if (!newline_is_taken) return false;
    // With the flag cleared, the put_back_newline() at the end of handle_directive() leaves the
    // reading position alone, which by then may be in another file.
    newline_is_taken = false;
    count_line();
    return true;
}

void take_newline() {
    newline_is_taken = accept_char('\n');
}

bool read_directive_line(directive_line_t& line) {
    size_t length = 0;
    bool is_escaped = false;
    while (!lex_fatal && !at_end_of_line()) {
        if (!line.ends_in_string && skip_comment()) continue;
        // The array has one place more than this, for the closing '\0'.
        if (length == MAX_TOKEN_LENGTH) {
            lexerror("Line too long");
            break;
        }
        const char* here = input.outp++;
        // The quote in '"' opens no string.
        const bool is_character_constant =
            !line.ends_in_string && here[-1] == '\'' && here[1] == '\'';
        if (*here == '"' && !is_escaped && !is_character_constant) {
            line.ends_in_string = !line.ends_in_string;
        }
        // A backslash that is itself escaped escapes nothing, so the last quote of "a\\" closes
        // the string.
        is_escaped = *here == '\\' && !is_escaped;
        line.characters[length++] = *here;
    }
    line.characters[length] = '\0';
    return !lex_fatal;
}

namespace {

void run_directive(const directive_line_t& line) {
    const std::string_view word = first_word(line.text());
    // Both views point into line, which therefore has to outlive the handler.
    const std::string_view argument = without_leading_space(line.text().substr(word.size()));

    if (word == "define") return handle_define(argument, line.ends_in_string);
    if (word == "include") return handle_include(argument);
    if (word == "if") return handle_if(argument, "#if");
    if (word == "elif") return handle_elif(argument);
    if (word == "else") return handle_else();
    if (word == "endif") return handle_endif();
    if (word == "ifdef" || word == "ifndef" || word == "undef") {
        return handle_named_macro(word, argument);
    }
    if (word == "pragma") return handle_pragma(argument);
    if (word == "echo") return echo(argument);
    if (word == "error") return yyerror("error\n");
    if (word == "warn") return yywarn("warn\n");
    // "breakpoint" is accepted and does nothing.
    if (word != "breakpoint") yyerror("Unrecognised # directive");
}

}  // namespace

void handle_directive() {
    directive_line_t line;
    skip_blanks();
    if (!read_directive_line(line)) return;
    take_newline();
    run_directive(line);
    put_back_newline();
}

// One message is given, for the innermost open conditional, however many there are.
void report_open_conditionals() {
    if (conditionals.empty()) return;
    yyerror(conditionals.back() == Conditional::expect_endif ? "Missing #endif"
                                                             : "Missing #else/#elif");
    end_conditionals();
}

void end_conditionals() {
    conditionals.release();
}

}  // namespace varlo
