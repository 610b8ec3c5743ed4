// Putting lines in, taking them out, showing them, and input mode.

#include <cstring>

#include "base/errors.h"
#include "editor/ed_session.h"

namespace varlo {
namespace {

constexpr char DELETE = 127;
constexpr char CONTROL_D = 4;
constexpr char CONTROL_K = 11;

// The width that the character takes at this column.
int print_character(outbuffer_t* out, unsigned char c, int column) {
    // A tab is shown as the blanks up to its next stop, so the width depends on the column.
    if (c == '\t') {
        const int width = column_after(column, '\t') - column;
        outbuf_add_repeated(out, ' ', width);
        return width;
    }
    if (c >= ' ' && c < DELETE) {
        outbuf_addchar(out, static_cast<char>(c));
        return 1;
    }
    // Shows a control character as a caret and a letter: 4 gives "^D", because "@" plus 4 is "D".
    // DELETE gives "^?".
    outbuf_addchar(out, '^');
    outbuf_addchar(out, c == DELETE ? '?' : static_cast<char>('@' + c % ' '));
    return 2;
}

void prntln(ed_call_t& call, int line, bool as_list) {
    const ed_buffer_t& buffer = *call.buffer;
    if (buffer.flags & ED_NUMBER) outbuf_addv(&call.out, "%3d  ", line);
    // Counting starts behind the line number, so that tabs stop where they would without it.
    int width = 0;
    for (const char* next = buffer.text[line]; *next; ++next) {
        // The limit is on columns as printed, not on bytes, so a shorter line with many tabs can
        // reach it. The buffer is freed before error(), which does not come back here.
        if (width > ED_MAX_LINE) {
            free_ed_buffer(call.buffer);
            error("Bad file format. Ed can't handle lines longer than %d.\n", ED_MAX_LINE);
        }
        width += print_character(&call.out, *next, width);
    }
    // The "$" makes blanks at the end of the line visible.
    call.print(as_list || (buffer.flags & ED_LIST) ? "$\n" : "\n");
}

void prompt_for_line(ed_call_t& call, int line) {
    const ed_buffer_t& buffer = *call.buffer;
    if (buffer.flags & ED_NUMBER) outbuf_addv(&call.out, "%6d. ", line);
    if (buffer.cur_autoindent) outbuf_add_repeated(&call.out, ' ', buffer.leading_blanks);
}

// Each leading CONTROL_D or CONTROL_K takes one shiftwidth off the indentation. With 8 leading
// blanks and a shiftwidth of 4, CONTROL_D and "}" give four blanks and "}".
int append_indented(ed_call_t& call, const char* typed) {
    ed_buffer_t& buffer = *call.buffer;
    const char* text = typed;
    for (; *text == CONTROL_D || *text == CONTROL_K; ++text) {
        buffer.leading_blanks = std::max(buffer.leading_blanks - buffer.shiftwidth, 0);
    }
    char line[ED_MAX_LINE];
    // The cap keeps the blanks inside line and leaves a byte for the terminator.
    char* behind_blanks = std::fill_n(line, std::min(buffer.leading_blanks, ED_MAX_LINE - 1), ' ');
    strput(behind_blanks, std::end(line), text);
    // Measured on the finished line, so blanks that were typed count for the next line as well: 4
    // kept and 2 typed make 6.
    buffer.leading_blanks = indentation_of(line);
    prompt_for_line(call, buffer.CurLn + 2);

    // Stepping back with nothing behind it changes the indentation and adds no line, while an
    // empty input does add one.
    const bool only_steps_back = text != typed && *text == '\0';
    return only_steps_back ? ED_OK : ins(buffer, line);
}

}  // namespace

// Puts the text in behind CurLn, one line for each part between newlines, and leaves CurLn on the
// last line added. An empty text adds one empty line. If memory runs out, the lines already added
// stay and CurLn shows how far it got, which replace_lines() uses to take them out again.
int ins(ed_buffer_t& buffer, std::string_view text) {
    while (true) {
        const size_t newline = text.find('\n');
        if (!buffer.text.insert(buffer.CurLn, text.substr(0, newline))) return ED_OUT_OF_MEMORY;
        ++buffer.CurLn;
        if (newline == text.npos) return ED_OK;
        text.remove_prefix(newline + 1);
    }
}

// CurLn ends on the line before the gap, which is 0 when the first line goes.
void del(ed_buffer_t& buffer, int from, int to) {
    buffer.text.erase(from, to);
    buffer.CurLn = from - 1;
    buffer.fchanged = true;
}

int replace_lines(ed_buffer_t& buffer, int from, int to, std::string_view text) {
    buffer.CurLn = to;
    if (ins(buffer, text) < 0) {
        buffer.text.erase(to + 1, buffer.CurLn);
        buffer.CurLn = to;
        return ED_OUT_OF_MEMORY;
    }
    const int added = buffer.CurLn - to;
    del(buffer, from, to);
    buffer.CurLn += added;
    return ED_OK;
}

int indentation_of(const char* line) {
    int column = 0;
    while (is_blank(*line) && column < ED_MAX_LINE) column = column_after(column, *line++);
    return column;
}

// The range is cut to the lines that exist. An empty range prints nothing and leaves CurLn alone;
// otherwise CurLn ends on the last line printed.
void doprnt(ed_call_t& call, int from, int to, bool as_list) {
    from = std::max(from, 1);
    to = std::min(to, call.buffer->text.last());
    for (int line = from; line <= to; ++line) {
        call.buffer->CurLn = line;
        prntln(call, line, as_list);
    }
}

void print_current_line(ed_call_t& call) {
    doprnt(call, call.buffer->CurLn, call.buffer->CurLn);
}

// Just switches to input mode: the lines themselves come through more_append(), which puts them in
// behind CurLn. An "after" of 0 thus puts them in front of the first line.
int append(ed_call_t& call, int after) {
    if (call.is_global) return ED_BAD_SYNTAX;
    call.buffer->CurLn = after;
    call.buffer->appending = true;
    call.buffer->fchanged = true;
    prompt_for_line(call, after + 1);
    return ED_OK;
}

int more_append(ed_call_t& call, const char* typed) {
    ed_buffer_t& buffer = *call.buffer;
    if (std::strcmp(typed, ".") == 0) {
        buffer.appending = false;
        return ED_OK;
    }
    if (buffer.cur_autoindent) return append_indented(call, typed);
    // The prompt is for the line after the typed one, which is not in yet: with CurLn at 5 the
    // typed line becomes 6 and the prompt says 7.
    prompt_for_line(call, buffer.CurLn + 2);
    return ins(buffer, typed);
}

}  // namespace varlo
