// The text that the tokenizer reads: a whole file in one block, with a NUL behind it.
//
// Text that is pushed back, such as a macro's expansion, is written over what has been read. So the
// unread input is always one piece, and a token can begin in an expansion and end in the file. A
// pointer into the input is good until the next push. Pushed text never holds a newline, so a line
// ends after a bounded number of expansions.
#pragma once

#include <span>
#include <string_view>

#include "base/text.h"
#include "compiler/lex.h"

namespace varlo {

// For a name, a number or a directive.
inline constexpr size_t MAX_TOKEN_LENGTH = 1019;

struct input_t {
    char* block = nullptr;
    char* outp = nullptr;        // the next character
    char* pushed_end = nullptr;  // what is unread before this was pushed back
    char* end = nullptr;
    bool ends_at_long_line = false;  // the file goes on, with a line that is refused
    bool end_was_read = false;
};
inline input_t input;

// The names that have been checked for a macro since the last newline.
inline int nexpands = 0;

// The macro expansion that a character came out of.
using origin_t = int;
inline constexpr origin_t FROM_FILE = -1;

struct traced_char_t {
    char c;
    origin_t origin;
};

void start_input();
// Reads a file and makes it the input. The caller has saved the one before. A failure is reported,
// and leaves the input empty.
void read_input_file(int fd);
// Drops the file that is being read, and goes back to a saved one.
void resume_input(const input_t& saved);
void end_input();

// The text must not lie in the input.
void add_input(std::string_view text, origin_t origin = FROM_FILE);
void add_input(std::span<const traced_char_t> text);
origin_t origin_at(const char* position);

inline bool at_end_of_file() {
    return input.outp == input.end;
}

inline bool at_end_of_line() {
    return *input.outp == '\n' || at_end_of_file();
}

// c must not be NUL.
inline bool accept_char(char c) {
    if (*input.outp != c) return false;
    ++input.outp;
    return true;
}

inline void count_line() {
    ++current_line;
    ++total_lines;
    nexpands = 0;
}

constexpr bool is_name_start(int c) {
    return is_letter(c) || c == '_';
}

constexpr bool is_space_within_line(int c) {
    return is_space(c) && c != '\n';
}

// 0 to 35, and more for what is neither a digit nor a letter.
constexpr int digit_value(char c) {
    return is_digit(c) ? c - '0' : is_letter(c) ? to_lower(c) - 'a' + 10 : 36;
}

inline void skip_blanks() {
    while (is_space_within_line(*input.outp)) ++input.outp;
}

// Also skips newlines, and counts them.
inline void skip_white_space() {
    char* next = input.outp;
    for (; is_space(*next); ++next) {
        if (*next == '\n') count_line();
    }
    input.outp = next;
}

// Letters, digits and "_". One that is too long is a fatal error.
inline std::string_view read_word() {
    const char* start = input.outp;
    char* next = input.outp;
    while (is_word_character(*next)) ++next;
    input.outp = next;
    const std::string_view word(start, next);
    if (word.size() > MAX_TOKEN_LENGTH) lexerror("Line too long");
    return word;
}

// Goes to the newline, or to the end of the file.
void skip_line();
// False when no comment begins here.
bool skip_comment();

// The fatal error for a file that ends in the middle of something.
void unexpected_end_of_file(const char* message);

}  // namespace varlo
