// The line numbers in front of a command, and the patterns that find lines.

#include "editor/ed_session.h"

namespace varlo {
namespace {

constexpr size_t MAX_PATTERN = 255;
// Beyond any buffer, and yet a whole command line of these adds up without overflow.
constexpr int64_t HUGE_NUMBER = int64_t{1} << 48;

// The line next to this one, in a circle that has line 0 in it.
int neighbour(const ed_buffer_t& buffer, int line, bool forward) {
    if (forward) return line == buffer.text.last() ? 0 : line + 1;
    return line == 0 ? buffer.text.last() : line - 1;
}

// The current line is not tried. Success moves it by one step only: the command does the rest.
int find(ed_buffer_t& buffer, regexp* pattern, bool forward) {
    if (!pattern) return ED_FAILED;
    const int start = neighbour(buffer, buffer.CurLn, forward);
    for (int line = start; line != buffer.CurLn; line = neighbour(buffer, line, forward)) {
        count_editor_steps(1);
        if (!regexec(pattern, buffer.text[line])) continue;
        buffer.CurLn = start;
        return line;
    }
    return ED_SEARCH_FAILED;
}

int read_search(ed_call_t& call) {
    const char delimiter = *call.inptr;
    regexp* pattern = optpat(call);
    call.accept(delimiter);
    return find(*call.buffer, pattern, delimiter == '/');
}

int64_t read_number(ed_call_t& call) {
    int64_t number = 0;
    while (is_digit(*call.inptr))
        number = std::min(number * 10 + (*call.inptr++ - '0'), HUGE_NUMBER);
    return number;
}

// The first term of an address, or one of its offsets.
int64_t getnum(ed_call_t& call, bool is_first) {
    const ed_buffer_t& buffer = *call.buffer;
    call.skip_blanks();
    const char next = *call.inptr;
    if (is_digit(next)) return read_number(call);
    if (next == '/' || next == '?') return read_search(call);
    if (call.accept('.')) return buffer.CurLn;
    if (call.accept('$')) return buffer.text.last();
    if (call.accept('\'')) {
        return is_lower(*call.inptr) ? buffer.mark[*call.inptr++ - 'a'] : ED_BAD_MARK;
    }
    if (!is_first) return 1;
    return next == '+' || next == '-' ? buffer.CurLn : ED_NO_ADDRESS;
}

}  // namespace

int getone(ed_call_t& call) {
    int64_t line = getnum(call, true);
    while (line >= 0) {
        call.skip_blanks();
        const bool adds = call.accept('+');
        if (!adds && !call.accept('-')) break;
        const int64_t offset = getnum(call, false);
        if (offset < 0) return static_cast<int>(offset);
        line = adds ? line + offset : std::max<int64_t>(line - offset, 1);
    }
    return line > call.buffer->text.last() ? ED_BAD_LINE : static_cast<int>(line);
}

int getlst(ed_call_t& call) {
    ed_buffer_t& buffer = *call.buffer;
    call.nlines = 0;
    while (true) {
        int line = getone(call);
        if (line == ED_BAD_LINE) line = buffer.text.last();
        if (line == ED_NO_ADDRESS) break;
        if (line < 0) return line;

        call.Line1 = call.Line2;
        call.Line2 = line;
        call.nlines = std::min(call.nlines + 1, 2);
        if (call.accept(';')) {
            buffer.CurLn = line;
        } else if (!call.accept(',')) {
            break;
        }
    }
    if (call.nlines == 0) call.Line2 = buffer.CurLn;
    if (call.nlines < 2) call.Line1 = call.Line2;
    return ED_OK;
}

bool deflt(ed_call_t& call, int first, int last) {
    if (call.nlines == 0) {
        call.Line1 = first;
        call.Line2 = last;
    }
    return call.Line1 > 0 && call.Line1 <= call.Line2;
}

regexp* optpat(ed_call_t& call) {
    ed_buffer_t& buffer = *call.buffer;
    // The pattern is compiled and used before any LPC code can change this.
    regexp_user = REGEXP_EDITOR;
    if (call.at_end()) return buffer.oldpat;

    const char delimiter = *call.inptr++;
    const char* start = call.inptr;
    size_t length = 0;
    while (!call.at_end() && *call.inptr != delimiter) {
        if (*call.inptr++ == '\\' && !call.at_end()) ++call.inptr;
        const size_t so_far = call.inptr - start;
        if (so_far <= MAX_PATTERN) length = so_far;
    }
    if (length == 0) return buffer.oldpat;

    char source[MAX_PATTERN + 1];
    strput(source, std::end(source), {start, length});
    if (buffer.oldpat) debugfree(buffer.oldpat);
    buffer.oldpat = regcomp(source, buffer.flags & ED_EXCOMPATIBLE);
    if (buffer.oldpat) set_tag(buffer.oldpat, TAG_ED);
    return buffer.oldpat;
}

}  // namespace varlo
