// The lines that begin with "#". A directive leaves its newline in the input, so that its errors
// are reported on its own line.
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
