/*
 * Holds the text being read in one block with spare room in front. Text that is pushed back, such
 * as the result of a macro, is written directly before the reading position and is then read like
 * the rest of the file. A parallel array remembers the origin of each pushed character. Loading a
 * file and pushing text both draw on one allowance, which start_input() has to set at the
 * beginning of a compile. The block of an including file survives as a copy of input until
 * resume_input() brings it back.
 */
#include "compiler/lexer/input.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "compiler/compiler.h"

namespace varlo {
namespace {

constexpr size_t ROOM_TO_PUSH = 1024;
constexpr size_t MAX_PUSHED_AT_ONCE = 9989;
constexpr size_t MAX_INPUT_OF_COMPILE = 32 << 20;
// A file is refused when one of its pieces of this size has no newline.
constexpr size_t LINE_PIECE = 1024;
constexpr size_t CONTEXT_LENGTH = 20;

size_t input_allowance = 0;
// For each character of the pushed text, the last one first.
growing_array_t<origin_t> origins{TAG_COMPILER, "add_input"};

// There must be room for at least one character in front, since a newline is put there. It makes a
// "#" at the very start of the text begin a line.
void allocate_input(size_t room_in_front, size_t size) {
    input.block = allocate_items<char>(room_in_front + size + 1, TAG_COMPILER, "source text");
    input.outp = input.pushed_end = input.block + room_in_front;
    input.end = input.outp + size;
    input.outp[-1] = '\n';
    *input.end = '\0';
}

void cut_input_at(char* position) {
    input.end = position;
    *position = '\0';
}

// Reads until the block is full or the file ends, and tries again when a signal interrupts. A file
// that has become shorter ends where the data does, and after a failure the text is empty.
bool fill_input(int fd) {
    char* next = input.outp;
    ssize_t count = 1;
    while (next < input.end && (count > 0 || (count < 0 && errno == EINTR))) {
        count = read(fd, next, input.end - next);
        if (count > 0) next += count;
    }
    cut_input_at(count < 0 ? input.outp : next);
    return count >= 0;
}

// The lines before it are still compiled, so the error comes at its place.
void cut_at_long_line() {
    const std::string_view text(input.outp, input.end);
    // The pieces lie at fixed offsets and a shorter rest is not looked at. A line is therefore
    // sure to be caught just when it covers a whole piece: up to 2046 characters can pass.
    for (size_t piece = 0; piece + LINE_PIECE <= text.size(); piece += LINE_PIECE) {
        if (text.substr(piece, LINE_PIECE).find('\n') != text.npos) continue;
        // The piece has no newline, so this finds the last one before it, and the text is cut
        // right behind that.
        const size_t last_newline = text.rfind('\n', piece);
        cut_input_at(last_newline == text.npos ? input.outp : input.outp + last_newline + 1);
        input.ends_at_long_line = true;
        return;
    }
}

void widen_front(size_t needed) {
    const input_t old = input;
    const size_t unread = old.end - old.outp;
    // The new room grows with the unread text, so about as much again has to be pushed before it
    // is copied once more.
    allocate_input(needed + unread + ROOM_TO_PUSH, unread);
    std::memcpy(input.outp, old.outp, unread);
    input.pushed_end = input.outp + (old.pushed_end - old.outp);
    debugfree(old.block);
}

// Moves the reading position back over room for so many characters, and returns the place for their
// origins. Null after an error.
origin_t* open_front(size_t size) {
    if (size > MAX_PUSHED_AT_ONCE) {
        lexerror("Macro expansion buffer overflow");
        return nullptr;
    }
    // Null for an empty text as well, as there is nothing to write.
    if (size == 0 || !charge_input(size)) return nullptr;

    // Once the reader is past the pushed text, none of it is left and the origins are emptied.
    input.pushed_end = std::max(input.pushed_end, input.outp);
    // Drops the origins of characters already read. They are at the end of the array: after the
    // "a" of a pushed "abc", those of "c" and "b" remain.
    origins.truncate(static_cast<int>(input.pushed_end - input.outp));
    // Equality is not enough room, because one place must stay free for the blank in front.
    if (size >= static_cast<size_t>(input.outp - input.block)) widen_front(size);
    input.outp -= size;
    // Whatever stood here, a "#" in pushed text does not begin a line.
    input.outp[-1] = ' ';
    return origins.extend(static_cast<int>(size));
}

void skip_block_comment() {
    for (; !at_end_of_file(); ++input.outp) {
        if (*input.outp == '\n') {
            // These newlines do not pass through the tokenizer, so they are counted here.
            ++current_line;
            nexpands = 0;
        } else if (*input.outp == '*') {
            if (input.outp[-1] == '/') yywarn("/* found in comment.");
            if (input.outp[1] != '/') continue;
            input.outp += 2;
            return;
        }
    }
    unexpected_end_of_file("End of file in a comment");
}

}  // namespace

void start_input() {
    input_allowance = MAX_INPUT_OF_COMPILE;
    nexpands = 0;
}

bool charge_input(size_t amount) {
    if (amount > input_allowance) {
        lexerror("Program too large");
        return false;
    }
    // Subtracted only after the test, since an unsigned allowance would wrap around below 0.
    input_allowance -= amount;
    return true;
}

void read_input_file(int fd) {
    struct stat status {};
    const bool has_size = fstat(fd, &status) == 0;
    // The old block is not freed here: enter_include() has copied it and goes on owning it.
    input = {};
    // If the charge is refused there is still a block, with no text in it, so that the reader has
    // something to stand on.
    allocate_input(ROOM_TO_PUSH, charge_input(ROOM_TO_PUSH + status.st_size) ? status.st_size : 0);
    if (!has_size || !fill_input(fd)) lexerror("Cannot read the file.");
    cut_at_long_line();
}

// Frees the current block and takes over the saved one, so one saved copy must not be resumed
// twice.
void resume_input(const input_t& saved) {
    if (input.block) debugfree(input.block);
    input = saved;
}

void end_input() {
    resume_input({});
    origins.release();
}

void add_input(std::string_view text, origin_t origin) {
    origin_t* place = open_front(text.size());
    if (!place) return;
    std::copy(text.begin(), text.end(), input.outp);
    std::fill_n(place, text.size(), origin);
}

void add_input(std::span<const traced_char_t> text) {
    origin_t* place = open_front(text.size());
    if (!place) return;
    for (size_t i = 0; i < text.size(); ++i) {
        input.outp[i] = text[i].c;
        // Stored backwards: for "ab" the origin of "b" goes first and that of "a" last, so the
        // next character to be read is at the end of the array.
        place[text.size() - 1 - i] = text[i].origin;
    }
}

origin_t origin_at(const char* position) {
    if (position >= input.pushed_end) return FROM_FILE;
    // The last pushed character is 1 before pushed_end and so has index 0.
    return origins[static_cast<int>(input.pushed_end - position) - 1];
}

// Stops at the newline without reading it, so the caller still sees the end of the line.
void skip_line() {
    void* newline = std::memchr(input.outp, '\n', input.end - input.outp);
    input.outp = newline ? static_cast<char*>(newline) : input.end;
}

bool skip_comment() {
    if (input.outp[0] != '/' || (input.outp[1] != '/' && input.outp[1] != '*')) return false;
    input.outp += 2;
    if (input.outp[-1] == '/') {
        skip_line();
    } else {
        skip_block_comment();
    }
    return true;
}

void unexpected_end_of_file(const char* message) {
    // Set before the error is raised, so that a context asked for from then on says "at the end of
    // the file".
    input.end_was_read = true;
    lexerror(input.ends_at_long_line ? "Line too long." : message);
}

void lexerror(const char* message) {
    yyerror(message);
    lex_fatal = true;
}

const char* show_error_context() {
    if (!input.block || input.end_was_read) return " at the end of the file\n";
    if (at_end_of_file()) return " before the end of file\n";
    if (at_end_of_line()) return " before the end of line\n";

    static char context[60];
    // At most 20 characters, and none beyond the line. With the words around them and the '\0'
    // they need no more than 30 of the 60 bytes.
    std::string_view next = std::string_view(input.outp, input.end).substr(0, CONTEXT_LENGTH);
    next = next.substr(0, next.find('\n'));
    std::snprintf(context, sizeof context, " before %.*s\n", static_cast<int>(next.size()),
                  next.data());
    return context;
}

}  // namespace varlo
