// Lines that are taken as they stand, up to one that begins with a chosen word: after "@" as one
// string, and after "@@" as an array with a string for each.

#include "compiler/compiler.h"
#include "compiler/grammar.h"
#include "compiler/lexer/input.h"
#include "compiler/lexer/literals.h"
#include "compiler/scratchpad.h"

namespace varlo {
namespace {

// A block is measured as the literal that would say the same, with its quotes and escapes.
constexpr size_t MAX_BLOCK_LITERAL = 8184;

struct block_kind_t {
    std::string_view opening;
    std::string_view separator;
    const char* too_long;
    const char* unterminated;
};

constexpr block_kind_t TEXT_BLOCK = {"\"", "\\n", "Text block exceeded maximum length",
                                     "End of file in text block"};
constexpr block_kind_t ARRAY_BLOCK = {"({\"", "\",\"", "Array block exceeded maximum length",
                                      "End of file in array block"};

bool needs_escape(char c) {
    return c == '"' || c == '\\';
}

// Empty when there is none, or nothing can follow it.
std::string_view get_terminator() {
    const std::string_view terminator = read_word();
    skip_blanks();
    if (at_end_of_file()) return {};
    if (!terminator.empty() && accept_char('\n')) count_line();
    return terminator;
}

bool at_terminator(std::string_view terminator) {
    return std::string_view(input.outp, input.end).starts_with(terminator) &&
           !is_word_character(input.outp[terminator.size()]);
}

// Goes to the start of the terminator's line. False after an error.
bool skip_to_terminator(const block_kind_t& kind, std::string_view terminator) {
    size_t size = kind.opening.size() + terminator.size();
    bool at_line_start = true;
    while (!at_line_start || !at_terminator(terminator)) {
        if (at_end_of_file()) {
            unexpected_end_of_file(kind.unterminated);
            return false;
        }
        const char c = *input.outp++;
        at_line_start = c == '\n';
        if (at_line_start) count_line();
        size += at_line_start ? kind.separator.size() : needs_escape(c) ? 2 : 1;
        if (size > MAX_BLOCK_LITERAL) {
            yyerror(kind.too_long);
            return false;
        }
    }
    return true;
}

int text_block_token(std::string_view lines) {
    yylval.string = scratch_copy(lines);
    if (accept_char('\n')) count_line();
    return STRING_LITERAL;
}

// The grammar reads the elements and the closing brackets as if they had been written out.
int array_block_token(std::string_view lines) {
    char literal[MAX_BLOCK_LITERAL];
    char* next = literal;
    const auto append = [&](std::string_view text) { next += text.copy(next, text.size()); };
    if (!lines.empty()) {
        append("\"");
        for (const char c : lines.substr(0, lines.size() - 1)) {
            if (needs_escape(c)) append("\\");
            append(c == '\n' ? ARRAY_BLOCK.separator : std::string_view(&c, 1));
        }
        append("\"");
    }
    append("})");
    add_input(std::string_view(literal, next));
    return ARRAY_OPEN;
}

}  // namespace

int scan_block() {
    ++input.outp;
    const bool is_array = accept_char('@');
    const std::string_view terminator = get_terminator();
    if (terminator.empty()) lexerror("Illegal terminator");
    if (lex_fatal) return NO_TOKEN;

    const char* first_line = input.outp;
    if (!skip_to_terminator(is_array ? ARRAY_BLOCK : TEXT_BLOCK, terminator)) {
        return lex_fatal ? BROKEN_LITERAL : NO_TOKEN;
    }
    const std::string_view lines(first_line, input.outp);
    input.outp += terminator.size();
    return is_array ? array_block_token(lines) : text_block_token(lines);
}

}  // namespace varlo
