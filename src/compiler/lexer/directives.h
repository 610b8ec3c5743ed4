// The lines that begin with "#". While a directive runs, its line has been read with its newline,
// so that a message that shows where the reader stands shows the line after it. The newline counts
// only once it is put back, so that the message is reported on the directive's own line.
#pragma once

#include <optional>
#include <string_view>

#include "compiler/lexer/input.h"

namespace varlo {

// The rest of a line, without its comments.
struct directive_line_t {
    char characters[MAX_TOKEN_LENGTH + 1];
    bool ends_in_string = false;  // set beforehand, it begins in one

    std::string_view text() const { return characters; }
};
// False after a fatal error.
bool read_directive_line(directive_line_t& line);

// Begins behind the "#".
void handle_directive();
// Reads the newline behind the line that a directive has just read, when one is there.
void take_newline();
// For a directive that reads on from its newline, as a skip does, or an expression read in front
// of it. Does nothing when no newline was taken.
void put_back_newline();
// For a directive that reads on behind its newline, a further line or another file: the newline
// counts now and stays read. False when no newline was taken.
bool keep_newline();

// The truth of an #if or #elif. None after an error that leaves it in doubt.
std::optional<bool> evaluate_condition(std::string_view expression, const char* directive);

// At the end of the main file.
void report_open_conditionals();
void end_conditionals();

void handle_include(std::string_view argument);
// Before the first line of the main file.
void include_global_file(std::string_view argument);
// Goes back to the including file. False when there is none.
bool leave_include();
// Abandons the files that are still being included.
void end_includes();

}  // namespace varlo
