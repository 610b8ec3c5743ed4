// Compile errors and warnings, and the record of which file each line came from.
#include <cstdarg>
#include <cstdio>

#include "compiler/compiler.h"
#include "compiler/lex.h"
#include "compiler/upcalls.h"

namespace varlo {

namespace {

constexpr int MAX_LOGGED_ERRORS = 6;

const char* context_of_message() {
    return pragmas & PRAGMA_SHOW_ERROR_CONTEXT ? show_error_context() : "\n";
}

// With six errors logged, the next one only sets lex_fatal, and num_parse_error stays at 6.
void report_error(source_place_t place, const char* message, const char* context) {
    if (num_parse_error >= MAX_LOGGED_ERRORS) {
        lex_fatal = true;
        return;
    }
    smart_log(place.file, place.line, message, false, context);
    add_errors_for_file(place.file, 1);
    ++num_parse_error;
}

}  // namespace

void yyerror(const char* message) {
    report_error({current_file, current_line}, message, context_of_message());
}

void yyerror_at(int absolute_line, const char* message) {
    report_error(find_source_place(absolute_line), message, "\n");
}

// A warning leaves num_parse_error alone, so it neither counts as an error nor uses up the limit.
void yywarn(const char* message) {
    if (!(pragmas & PRAGMA_WARNINGS)) return;
    smart_log(current_file, current_line, message, true, context_of_message());
}

void yyerrorf(const char* format, ...) {
    char message[MAX_MESSAGE_SIZE];
    va_list arguments;
    va_start(arguments, format);
    // A message that does not fit is cut to MAX_MESSAGE_SIZE - 1 characters and still ends in a
    // null.
    std::vsnprintf(message, sizeof message, format, arguments);
    va_end(arguments);
    yyerror(message);
}

void yywarnf(const char* format, ...) {
    char message[MAX_MESSAGE_SIZE];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(message, sizeof message, format, arguments);
    va_end(arguments);
    yywarn(message);
}

// Stays quiet after an earlier error. Its own report raises num_parse_error, so repeated calls
// give one message.
void program_too_large() {
    if (num_parse_error == 0) yyerror("Program too large");
}

int add_program_file(const char* name) {
    // The added one is taken off again in find_source_place, before the string table is indexed.
    return store_prog_string(name) + 1;
}

void save_file_info(int file_id, int lines) {
    mem_block<CB_FILE_INFO>.push_back(
        {static_cast<uint32_t>(lines), static_cast<uint32_t>(file_id)});
}

source_place_t find_source_place(int absolute_line) {
    // The run that the tokenizer is in has no record yet.
    save_file_info(current_file_id, current_line - current_line_saved);
    const source_line_t found =
        translate_absolute_line(absolute_line, mem_block<CB_FILE_INFO>.items());
    // The record was only needed for the lookup. If it stayed, the lines of the current run would
    // be counted twice once its real record is saved.
    mem_block<CB_FILE_INFO>.pop_back();
    return {mem_block<CB_STRINGS>[found.file_id - 1], found.line};
}

}  // namespace varlo
