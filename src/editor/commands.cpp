// One command line: addresses, perhaps "g" or "v" with a pattern, and a command letter.

#include <cstring>

#include "editor/ed_session.h"

namespace varlo {
namespace {

// How far "z" and "Z" reach from their line.
constexpr int SMALL_WINDOW = 21;
constexpr int LARGE_WINDOW = 41;
constexpr size_t GAP_MOVES_PER_STEP = 64;

bool default_to_current_line(ed_call_t& call) {
    return deflt(call, call.buffer->CurLn, call.buffer->CurLn);
}

// For a command that is only its letter, and works on the current line unless told otherwise.
int check_plain_command(ed_call_t& call) {
    // Callers test the status as a truth value, which relies on ED_OK being zero. With CurLn at 0
    // the default range fails, which gives ED_BAD_RANGE.
    if (!call.at_end()) return ED_BAD_SYNTAX;
    return default_to_current_line(call) ? ED_OK : ED_BAD_RANGE;
}

int print_command(ed_call_t& call, bool as_list) {
    if (const int status = check_plain_command(call)) return status;
    doprnt(call, call.Line1, call.Line2, as_list);
    return ED_OK;
}

int empty_command(ed_call_t& call) {
    if (call.nlines == 2) return print_command(call, false);
    const int line = call.nlines == 0 ? call.buffer->CurLn + 1 : call.Line2;
    if (line > call.buffer->text.last()) return ED_END_OF_FILE;
    call.buffer->CurLn = line;
    return ED_PRINT_CURRENT;
}

int window_command(ed_call_t& call, int reach) {
    if (!default_to_current_line(call)) return ED_BAD_RANGE;
    int first = call.Line1;
    if (call.accept('-')) {
        first -= reach;
    } else if (call.accept('.')) {
        first -= (reach + 1) / 2;
    } else if (!call.accept('+') && !call.at_end()) {
        return ED_OK;
    }
    doprnt(call, first, first + reach);
    return ED_OK;
}

void take_indentation_of_first_line(ed_call_t& call, bool inverts_setting) {
    ed_buffer_t& buffer = *call.buffer;
    // Works as an exclusive or: "A" turns the setting round for this input, while buffer.flags
    // stays as it is.
    buffer.cur_autoindent = ((buffer.flags & ED_AUTOINDENT) != 0) != inverts_setting;
    buffer.leading_blanks = indentation_of(buffer.text[call.Line1]);
}

int input_command(ed_call_t& call, int after, bool inverts_autoindent) {
    if (!call.at_end()) return ED_BAD_SYNTAX;
    // Without an address, getlst has already set Line1 to the current line, so no default is
    // needed here.
    if (call.nlines == 2) return ED_NO_RANGE_ALLOWED;
    take_indentation_of_first_line(call, inverts_autoindent);
    return append(call, after);
}

int insert_command(ed_call_t& call) {
    return input_command(call, call.Line1 == 0 ? call.buffer->text.last() : call.Line1 - 1, false);
}

int change_command(ed_call_t& call) {
    if (const int status = check_plain_command(call)) return status;
    take_indentation_of_first_line(call, false);
    del(*call.buffer, call.Line1, call.Line2);
    return append(call, call.Line1 - 1);
}

int delete_command(ed_call_t& call) {
    if (const int status = check_plain_command(call)) return status;
    ed_buffer_t& buffer = *call.buffer;
    del(buffer, call.Line1, call.Line2);
    // The line that moved up into the gap becomes current, or the new last line if the tail is
    // gone: 9,10d in ten lines leaves 8, and deleting everything leaves 0.
    buffer.CurLn = std::min(call.Line1, buffer.text.last());
    if (buffer.flags & ED_DPRINT) print_current_line(call);
    return ED_OK;
}

// The text is gathered in a local block first, so a result of ED_MAX_LINE bytes or more is refused
// with the lines untouched. Nothing is put between the joined texts.
int join(ed_call_t& call, int first, int last) {
    char joined[ED_MAX_LINE];
    size_t length = 0;
    for (int line = first; line <= last; ++line) {
        const std::string_view text = call.buffer->text[line];
        if (length + text.size() >= sizeof joined) {
            call.print("line too long\n");
            return ED_FAILED;
        }
        length += text.copy(joined + length, text.size());
    }
    return replace_lines(*call.buffer, first, last, {joined, length});
}

int join_command(ed_call_t& call) {
    ed_buffer_t& buffer = *call.buffer;
    // The default is the current line and the next, which on the last line reaches beyond the
    // buffer and fails the check below. A single address joins nothing and just becomes the
    // current line.
    if (!call.at_end() || !deflt(call, buffer.CurLn, buffer.CurLn + 1)) return ED_BAD_SYNTAX;
    if (call.Line2 > buffer.text.last()) return ED_BAD_RANGE;
    if (call.Line1 < call.Line2) return join(call, call.Line1, call.Line2);
    buffer.CurLn = call.Line1;
    return ED_OK;
}

int move(ed_buffer_t& buffer, int first, int last, int after) {
    if (after >= first && after <= last) return ED_BAD_RANGE;
    buffer.text.move(first, last, after);
    buffer.CurLn = after > last ? after : after + (last - first + 1);
    buffer.fchanged = true;
    return ED_OK;
}

int transfer(ed_buffer_t& buffer, int first, int last, int after) {
    // ins is given no line number, so CurLn carries the destination. Setting fchanged before the
    // loop makes copies count as a change even if memory runs out later.
    buffer.CurLn = after;
    buffer.fchanged = true;
    for (int line = first; line <= last; ++line) {
        // A line behind the destination has been pushed down by the copies so far.
        const int source = line > after ? line + (line - first) : line;
        if (ins(buffer, buffer.text[source]) < 0) return ED_OUT_OF_MEMORY;
    }
    return ED_OK;
}

int move_or_copy_command(ed_call_t& call, bool copies) {
    // The range comes first, since a search for the destination moves the current line.
    const bool has_range = default_to_current_line(call);
    const int after = getone(call);
    if (after < 0) return copies ? ED_BAD_DESTINATION : after;
    if (!has_range) return ED_BAD_RANGE;
    return (copies ? transfer : move)(*call.buffer, call.Line1, call.Line2, after);
}

int mark_command(ed_call_t& call) {
    call.skip_blanks();
    if (!is_lower(*call.inptr)) return ED_BAD_MARK;
    const char letter = *call.inptr++;
    if (!call.at_end_of_word()) return ED_BAD_SYNTAX;
    if (!default_to_current_line(call)) return ED_BAD_RANGE;
    // The letters a to z give 0 to 25, the index that getnum uses too. Of a range, the first line
    // is marked.
    call.buffer->mark[letter - 'a'] = call.Line1;
    return ED_OK;
}

int numbering_command(ed_call_t& call) {
    if (!call.at_end()) return ED_BAD_SYNTAX;
    const int flags = call.buffer->flags ^= ED_NUMBER;
    outbuf_addv(&call.out, "number %s, list %s\n", flags & ED_NUMBER ? "on" : "off",
                flags & ED_LIST ? "on" : "off");
    return ED_OK;
}

int indent_command(ed_call_t& call) {
    if (call.nlines > 0) return ED_NO_ADDRESS_ALLOWED;
    if (!call.at_end()) return ED_BAD_SYNTAX;
    call.print("Indenting entire code...\n");
    call.print(indent_code(call) ? "Indentation complete.\n" : "Indentation halted.\n");
    return ED_OK;
}

int edit_command(ed_call_t& call, bool discards_changes) {
    if (call.buffer->restricted) return ED_RESTRICTED;
    if (call.nlines > 0) return ED_NO_ADDRESS_ALLOWED;
    if (call.buffer->fchanged && !discards_changes) return ED_UNSAVED_CHANGES;
    if (!call.at_end_of_word()) return ED_BAD_SYNTAX;
    ed_file_name_t path;
    if (!getfn(call, false, path)) return ED_BAD_FILE;
    edit_file(call, path);
    return ED_OK;
}

int file_name_command(ed_call_t& call) {
    if (call.buffer->restricted) return ED_RESTRICTED;
    if (call.nlines > 0) return ED_NO_ADDRESS_ALLOWED;
    if (!call.at_end_of_word()) return ED_BAD_SYNTAX;
    if (call.at_end()) {
        outbuf_addv(&call.out, "/%s\n", call.buffer->fname.data());
        return ED_OK;
    }
    ed_file_name_t path;
    if (!getfn(call, false, path)) return ED_BAD_FILE;
    call.buffer->fname = path;
    return ED_OK;
}

int read_command(ed_call_t& call) {
    if (call.buffer->restricted) return ED_RESTRICTED;
    if (call.nlines == 2) return ED_NO_RANGE_ALLOWED;
    if (!call.at_end_of_word()) return ED_BAD_SYNTAX;
    ed_file_name_t path;
    if (!getfn(call, false, path)) return ED_BAD_FILE;
    const int after = call.nlines == 0 ? call.buffer->text.last() : call.Line2;
    const int status = doread(call, after, path.data());
    if (status != ED_FAILED) call.buffer->fchanged = true;
    return status;
}

int write_command(ed_call_t& call, bool appends) {
    if (call.buffer->restricted && !call.at_end()) return ED_RESTRICTED;
    if (!call.at_end_of_word()) return ED_BAD_SYNTAX;
    ed_file_name_t path;
    if (!getfn(call, true, path)) return ED_BAD_FILE;
    // The default is the whole buffer. In an empty one that is 1 to 0, which deflt rejects, so "w"
    // gives ED_BAD_RANGE there.
    if (!deflt(call, 1, call.buffer->text.last())) return ED_BAD_RANGE;
    const int status = dowrite(call, call.Line1, call.Line2, path.data(), appends);
    if (status == ED_OK) call.buffer->fchanged = false;
    return status;
}

int exit_command(ed_call_t& call) {
    if (call.nlines > 0) return ED_NO_ADDRESS_ALLOWED;
    // Under g or v this would end the session in the middle of the run, so it is refused.
    if (!call.at_end() || call.is_global) return ED_BAD_SYNTAX;
    ed_file_name_t path;
    if (!getfn(call, true, path)) return ED_BAD_FILE;
    // The range skips deflt, so an empty buffer reaches dowrite as 1 to 0. A failed write of
    // whatever kind becomes ED_BAD_SYNTAX, and the editor does not quit.
    const int status = dowrite(call, 1, call.buffer->text.last(), path.data(), false);
    return status == ED_OK ? ED_QUIT : ED_BAD_SYNTAX;
}

int quit_command(ed_call_t& call, bool discards_changes) {
    if (call.buffer->fchanged && !discards_changes) return ED_UNSAVED_CHANGES;
    if (!call.at_end() || call.is_global) return ED_BAD_SYNTAX;
    return call.nlines > 0 ? ED_NO_ADDRESS_ALLOWED : ED_QUIT;
}

int docmd(ed_call_t& call) {
    call.skip_blanks();
    if (call.at_end()) return empty_command(call);
    // The letter is consumed here, so a command starts reading right behind it. g and v are not
    // among the cases, so a global command inside another ends as ED_UNKNOWN_COMMAND.
    const char letter = *call.inptr++;
    switch (letter) {
        case '=': outbuf_addv(&call.out, "%d\n", call.Line2); return ED_OK;
        case 'a':
        case 'A':
        case 'o': return input_command(call, call.Line1, letter == 'A');
        case 'i':
        case 'O': return insert_command(call);
        case 'c': return change_command(call);
        case 'd': return delete_command(call);
        case 'e':
        case 'E': return edit_command(call, letter == 'E');
        case 'f': return file_name_command(call);
        case 'h':
        case 'H': print_help(call); return ED_OK;
        case 'I': return indent_command(call);
        case 'j': return join_command(call);
        case 'k': return mark_command(call);
        case 'l':
        case 'p':
        case 'P': return print_command(call, letter == 'l');
        case 'm':
        case 't': return move_or_copy_command(call, letter == 't');
        case 'n': return numbering_command(call);
        case 'q':
        case 'Q': return quit_command(call, letter == 'Q');
        case 'r': return read_command(call);
        case 's': return call.accept('e') ? set_command(call) : substitute_command(call);
        case 'w':
        case 'W': return write_command(call, letter == 'W');
        case 'x': return exit_command(call);
        case 'z': return window_command(call, SMALL_WINDOW);
        case 'Z': return window_command(call, LARGE_WINDOW);
        default: return ED_UNKNOWN_COMMAND;
    }
}

// Marks the lines that a global command is to visit.
int ckglob(ed_call_t& call, bool wants_match) {
    ed_text_t& text = call.buffer->text;
    if (!deflt(call, 1, text.last())) return ED_BAD_RANGE;
    const char delimiter = *call.inptr;
    // Refuses the end of the line, blanks and control characters. Without the cast, bytes above
    // 127 would be negative where char is signed, and be refused too.
    if (static_cast<unsigned char>(delimiter) <= ' ') return ED_FAILED;
    regexp* pattern = optpat(call);
    call.accept(delimiter);
    count_editor_steps(text.last());
    // Covers the whole buffer, not just the range, so marks left by a run that broke off are
    // cleared. Lines outside the range are marked for neither g nor v, and without a pattern no
    // line is.
    for (int line = 1; line <= text.last(); ++line) {
        const bool in_range = pattern && line >= call.Line1 && line <= call.Line2;
        text.set_mark(line, in_range && regexec(pattern, text[line]) == wants_match);
    }
    return ED_OK;
}

// Works in two passes: ckglob decides on all lines first, then the same command text runs once for
// each mark taken. Edits by the command thus cannot change which of the old lines matched.
int doglob(ed_call_t& call, bool wants_match) {
    int status = ckglob(call, wants_match);
    const char* command = call.inptr;
    call.is_global = true;
    // The result is dropped on purpose: the call resets the count, so that earlier moves are not
    // charged to this run.
    call.buffer->text.take_gap_moves();
    // A negative status stops the run and leaves the remaining marks in place. The buffer is
    // tested because a command can leave the call without one.
    while (status >= 0 && call.buffer) {
        // Moving a line in the table is far quicker than trying a pattern on it.
        count_editor_steps(1 + call.buffer->text.take_gap_moves() / GAP_MOVES_PER_STEP);
        const int line = call.buffer->text.take_mark();
        if (line == 0) return ED_OK;
        call.buffer->CurLn = line;
        // The text is parsed anew for each line, since its addresses depend on CurLn: if it has
        // none, getlst yields the marked line itself.
        call.inptr = command;
        status = getlst(call);
        if (status >= 0) status = docmd(call);
    }
    return status;
}

int parse_and_run(ed_call_t& call) {
    if (const int status = getlst(call)) return status;
    if (call.accept('g')) return doglob(call, true);
    if (call.accept('v')) return doglob(call, false);
    return docmd(call);
}

}  // namespace

void run_command_line(ed_call_t& call) {
    const int status = parse_and_run(call);
    // Printing needs the buffer, which may be gone once the command has run.
    if (!call.buffer) return;
    if (status == ED_PRINT_CURRENT) print_current_line(call);
    report_status(call, status);
}

}  // namespace varlo
