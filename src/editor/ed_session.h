// What the editor's files share: a session, and one call on it.
//
// Whatever a command needs while it runs is in its ed_call_t, because the master may use any
// session, this one too, each time that it is asked something. After that the call's buffer is null
// if the session has ended, and its lines may have changed.
#pragma once

#include <array>

#include "base/text.h"
#include "editor/ed.h"
#include "editor/ed_text.h"
#include "values/outbuffer.h"
#include "values/regexp.h"

namespace varlo {

// With its terminator. Only input mode can store a longer line.
inline constexpr int ED_MAX_LINE = 2048;
inline constexpr size_t ED_MAX_FILE_NAME = 255;
inline constexpr int ED_TAB_WIDTH = 8;

// Operations return a number of 0 or more, or one of these.
enum EdStatus : int {
    ED_OK = 0,
    ED_PRINT_CURRENT = 1,  // only from a command
    ED_QUIT = -1,
    ED_FAILED = -2,
    ED_UNSAVED_CHANGES = -4,
    ED_SET_FAILED = -5,
    ED_SUBSTITUTION_FAILED = -6,
    ED_OUT_OF_MEMORY = -7,
    ED_UNKNOWN_COMMAND = -8,
    ED_BAD_RANGE = -9,
    ED_BAD_LINE = -10,
    ED_BAD_SYNTAX = -11,
    ED_NO_RANGE_ALLOWED = -12,
    ED_RESTRICTED = -13,
    ED_NO_ADDRESS_ALLOWED = -14,
    ED_BAD_FILE = -15,
    ED_BAD_MARK = -16,
    ED_BAD_PATTERN = -17,
    ED_BAD_REPLACEMENT = -18,
    ED_BAD_DESTINATION = -19,
    ED_END_OF_FILE = -20,
    ED_SEARCH_FAILED = -21,
    ED_NO_ADDRESS = -22,
};

// Mudlibs store these bits, with the shift width below them, as a user's setup word.
enum EdSetting : int {
    ED_NUMBER = 0x10,
    ED_LIST = 0x20,
    ED_PRINT = 0x40,
    ED_EIGHTBIT = 0x80,
    ED_AUTOINDENT = 0x100,
    ED_EXCOMPATIBLE = 0x200,
    ED_DPRINT = 0x400,
    ED_VERBOSE = 0x800,
};
inline constexpr int ED_SETTINGS_MASK = 0xFF0;
inline constexpr int ED_SHIFTWIDTH_MASK = 0xF;

// From the root of the mudlib, without a leading "/".
using ed_file_name_t = std::array<char, ED_MAX_FILE_NAME + 1>;

struct ed_buffer_t {
    object_t* owner = nullptr;
    ed_buffer_t* next_ed_buf = nullptr;
    bool restricted = false;
    int flags = ED_EIGHTBIT;
    int shiftwidth = 4;

    ed_file_name_t fname{};
    bool fchanged = false;
    ed_text_t text;
    int CurLn = 0;
    std::array<int, 26> mark{};  // plain numbers, which do not follow their lines
    regexp* oldpat = nullptr;

    bool moring = false;     // the help waits to show its second page
    bool appending = false;  // input mode
    bool cur_autoindent = false;
    int leading_blanks = 0;  // of the next line that is typed
};

struct ed_call_t {
    ed_buffer_t* buffer = nullptr;
    ed_call_t* outer = nullptr;  // the call that is waiting for the master, if any
    outbuffer_t out;

    // What is left of the command. A newline ends it, and there is a NUL behind that.
    const char* inptr = "\n";
    int Line1 = 0;
    int Line2 = 0;
    int nlines = 0;  // how many addresses were given, at most 2
    bool is_global = false;

    void print(std::string_view text) { outbuf_add(&out, text); }

    bool at_end() const { return *inptr == '\n' || *inptr == '\0'; }
    bool at_end_of_word() const { return at_end() || is_blank(*inptr); }
    void skip_blanks() {
        while (is_blank(*inptr)) ++inptr;
    }
    bool accept(char c) {
        if (at_end() || *inptr != c) return false;
        ++inptr;
        return true;
    }
    std::string_view read_word() {
        skip_blanks();
        const char* start = inptr;
        while (!at_end_of_word()) ++inptr;
        return {start, inptr};
    }
};

// The column behind a character that stands in this one.
constexpr int column_after(int column, char c) {
    return c == '\t' ? (column + ED_TAB_WIDTH) & -ED_TAB_WIDTH : column + 1;
}

// ed.cpp

// Counts work that a command line does for each line of the buffer. A global command can do such
// work for each line, so past the evaluation budget this raises "Too long evaluation" as LPC code
// would. Call it only where the text is whole, since the error unwinds the command. The count is
// the editor's own, since LPC code can read eval_cost; calls from the master's applies add to it.
void count_editor_steps(size_t steps);

// Ends the session, and tells every call on it.
void free_ed_buffer(ed_buffer_t* buffer);
void report_status(ed_call_t& call, int status);

// addresses.cpp

// One address, with its offsets.
int getone(ed_call_t& call);
// Sets the call's lines. Having no address is no failure.
int getlst(ed_call_t& call);
// Takes these lines if no address was given. False when the range is backwards or begins at 0.
bool deflt(ed_call_t& call, int first, int last);
// Reads a delimiter and a pattern, up to the closing delimiter. An empty pattern means the last
// one. The buffer owns the result, which is null when there is none.
regexp* optpat(ed_call_t& call);

// lines.cpp

// Inserts behind the current line, as one line for each piece between newlines. The last of them
// becomes current.
int ins(ed_buffer_t& buffer, std::string_view text);
// The line before them becomes current.
void del(ed_buffer_t& buffer, int from, int to);
// del() and ins() in one. When the buffer is full, the old lines stay.
int replace_lines(ed_buffer_t& buffer, int from, int to, std::string_view text);
int indentation_of(const char* line);
// Clamps the range, and ends on its last line. A line that is too wide ends the session and raises.
void doprnt(ed_call_t& call, int from, int to, bool as_list = false);
void print_current_line(ed_call_t& call);
// Enters input mode, and handles one line in it.
int append(ed_call_t& call, int after);
int more_append(ed_call_t& call, const char* typed);

// files.cpp

// These two ask the master. False when it refuses, or the session has ended meanwhile.
bool check_file_name(ed_call_t& call, const char* name, bool for_writing, ed_file_name_t& path);
// The name on the command line, or else the session's own.
bool getfn(ed_call_t& call, bool for_writing, ed_file_name_t& path);
int doread(ed_call_t& call, int after, const char* path);
// Makes a file the session's, in place of all its text. False when it could not be read whole.
bool edit_file(ed_call_t& call, const ed_file_name_t& path);
int dowrite(ed_call_t& call, int from, int to, const char* path, bool appends);

// The commands, each in a file of its own.

void run_command_line(ed_call_t& call);
int substitute_command(ed_call_t& call);
int set_command(ed_call_t& call);
void print_help(ed_call_t& call);
void print_help2(ed_call_t& call);
// False when it stopped at an error.
bool indent_code(ed_call_t& call);

}  // namespace varlo
