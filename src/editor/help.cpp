// The "h" command.

#include "editor/ed_session.h"

namespace varlo {
namespace {

struct topic_t {
    char letter;
    const char* text;
};

constexpr topic_t topics[] = {
    {'/',
     "Command: /   Usage: /pattern\n"
     "Goes to the next line that matches a regular expression, starting again at\n"
     "the top if need be. Without a pattern it repeats the last one.\n"},
    {'?',
     "Command: ?   Usage: ?pattern\n"
     "Goes back to the nearest line that matches a regular expression, starting\n"
     "again at the bottom if need be. Without a pattern it repeats the last one.\n"},
    {'A',
     "Command: A   Usage: A\n"
     "Like the 'a' command, but uses inverse autoindent mode.\n"},
    {'I',
     "       Automatic Indentation (V 1.0)\n"
     "------------------------------------\n"
     "Indents every line of the buffer as LPC code, by the shiftwidth setting. Only\n"
     "the white space at the start of lines changes. It stops with a message at a\n"
     "string that is not terminated, at nesting that is too deep and at a line that\n"
     "is too long. A missing bracket shows as code that drifts to one side.\n"},
    {'Q',
     "Command: Q    Usage: Q\n"
     "Leaves the editor, and throws away whatever has not been saved.\n"},
    {'Z',
     "Command: Z   Usage: Z  or  Z-  or Z.\n"
     "Shows about 40 lines: from the current line on, up to it (-), or around it (.).\n"},
    {'a',
     "Command: a   Usage: a\n"
     "Adds the lines that you type after the current line. End them with a line\n"
     "that has only a '.'.\n"},
    {'c',
     "Command: c   Usage: c\n"
     "Replaces the current line, or a range, by the lines that you type. End them\n"
     "with a line that has only a '.'.\n"},
    {'d',
     "Command: d   Usage: d  or [range]d\n"
     "Deletes the current line, or a range: 3,5d deletes lines 3 to 5.\n"},
    {'g',
     "Command: g  Usage: g/re/p\n"
     "Runs a command on every line that matches the regular expression re:\n"
     "g/int/p prints each line that has 'int' in it.\n"},
    {'h', "Command: h    Usage:  h  or hc (where c is a command)\n"},
    {'i',
     "Command: i   Usage: i\n"
     "Adds the lines that you type before the current line. End them with a line\n"
     "that has only a '.'.\n"},
    {'j',
     "Command: j    Usage: j or [range]j\n"
     "Makes one line of the current line and the next, or of a range.\n"},
    {'k',
     "Command: k   Usage: kc  (where c is a character)\n"
     "Remembers the current line's number under a letter from a to z. After ka you\n"
     "can write 'a for that number.\n"},
    {'l',
     "Command: l   Usage: l  or  [range]l\n"
     "Prints the current line, or a range, with a '$' where each line ends.\n"},
    {'m',
     "Command: m   Usage: mADDRESS or [range]mADDRESS\n"
     "Moves the current line, or a range, to just after ADDRESS. 0 is the top.\n"},
    {'n',
     "Command: n   Usage: n\n"
     "Turns the numbers in front of lines on or off.\n"},
    {'p',
     "Command: p    Usage: p  or  [range]p\n"
     "Prints the current line, or a range: 1,$p prints everything.\n"},
    {'q',
     "Command: q    Usage: q\n"
     "Leaves the editor, unless there are changes that have not been saved.\n"},
    {'t',
     "Command: t   Usage: tADDRESS or [range]tADDRESS\n"
     "Copies the current line, or a range, to just after ADDRESS. 0 is the top.\n"},
    {'v',
     "Command: v   Usage: v/re/p\n"
     "Runs a command on every line that does not match the regular expression re.\n"},
    {'x',
     "Command: x   Usage: x\n"
     "Saves the file and leaves the editor.\n"},
    {'z',
     "Command: z   Usage: z  or  z-  or z.\n"
     "Shows about 20 lines: from the current line on, up to it (-), or around it (.).\n"},
};

constexpr std::string_view SETTINGS_HELP =
    "Without arguments: show current settings.\n"
    "'set save' will preserve the current settings for subsequent invocations of ed.\n"
    "Options:\n"
    "\n"
    "number\t   will print line numbers before printing or inserting a lines\n"
    "list\t   will print control characters in p(rint) and z command like in l(ist)\n"
    "print\t   will show current line after a single substitution\n"
    "eightbit\n"
    "autoindent will preserve current indentation while entering text.\n"
    "\t   use ^D or ^K to get back one step back to the right.\n"
    "excompatible will exchange the meaning of \\( and ( as well as \\) and )\n"
    "dprint     will print out the current line after deleting text.\n"
    "\n"
    "An option can be cleared by prepending it with 'no' in the set command, e.g.\n"
    "'set nolist' to turn off the list option.\n"
    "\n"
    "set shiftwidth <digit> will store <digit> in the shiftwidth variable, which\n"
    "determines how much blanks are removed from the current indentation when\n"
    "typing ^D or ^K in the autoindent mode.\n";

void print_first_page(ed_call_t& call) {
    call.print(
        "       Help for Ed  (V 2.0)\n"
        "---------------------------------\n"
        "\n\nCommands\n--------\n"
        "/\tsearch forward for pattern\n"
        "?\tsearch backward for a pattern\n"
        "=\tshow current line number\n"
        "a\tappend text starting after this line\n"
        "A\tlike 'a' but with inverse autoindent mode\n"
        "c\tchange current line, query for replacement text\n"
        "d\tdelete line(s)\n");
    if (!call.buffer->restricted) {
        call.print(
            "e\treplace this file with another file\n"
            "E\tsame as 'e' but works if file has been modified\n"
            "f\tshow/change current file name\n");
    }
    call.print(
        "g\tSearch and execute command on any matching line.\n"
        "h\thelp file (display this message)\n"
        "i\tinsert text starting before this line\n"
        "I\tindent the entire code\n"
        "\n--Return to continue--");
    call.buffer->moring = true;
}

}  // namespace

void print_help(ed_call_t& call) {
    if (call.accept('s')) {
        if (call.accept('e') && call.accept('t')) call.print(SETTINGS_HELP);
        return;
    }
    for (const topic_t& topic : topics) {
        if (call.accept(topic.letter)) return call.print(topic.text);
    }
    print_first_page(call);
}

void print_help2(ed_call_t& call) {
    call.buffer->moring = false;
    call.print(
        "j\tjoin lines together\n"
        "k\tmark this line with a character - later referenced as 'a\n"
        "l\tlist line(s) with control characters displayed\n"
        "m\tmove line(s) to specified line\n"
        "n\ttoggle line numbering\n"
        "O\tsame as 'i'\n"
        "o\tsame as 'a'\n"
        "p\tprint line(s) in range\n"
        "q\tquit editor\n"
        "Q\tquit editor even if file modified and not saved\n"
        "r\tread file into editor at end of file or behind the given line\n"
        "s\tsearch and replace\n"
        "set\tquery, change or save option settings\n"
        "t\tmove copy of line(s) to specified line\n"
        "v\tSearch and execute command on any non-matching line.\n"
        "x\tsave file and quit\n");
    if (!call.buffer->restricted) {
        call.print(
            "w\twrite to current file (or specified file)\n"
            "W\tlike the 'w' command but appends instead\n");
    }
    call.print(
        "z\tdisplay 20 lines, possible args are . + -\n"
        "Z\tdisplay 40 lines, possible args are . + -\n"
        "\nFor further information type 'hc' where c is the command\n"
        "that help is desired for.\n");
}

}  // namespace varlo
