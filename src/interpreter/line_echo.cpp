// The debug levels "LPC" and "LPC_line", which follow the running code on standard output.
#include <cstdio>

#include "interpreter/trace.h"

namespace varlo {
namespace {

const char* last_file = nullptr;  // compared by address only
int last_line = 0;

// The source of last_file, once a line of it has been shown, and the line at which it stands.
std::FILE* source = nullptr;
int source_line = 0;

// False at the end of the file.
bool pass_line(bool echo) {
    for (int c; (c = std::getc(source)) != EOF;) {
        if (echo) std::putchar(c);
        if (c != '\n') continue;
        ++source_line;
        return true;
    }
    return false;
}

void close_source() {
    if (source) std::fclose(source);
    source = nullptr;
}

void echo_source_line(const char* file, int line) {
    if (source && line < source_line) close_source();
    if (!source) {
        source = std::fopen(file, "re");
        source_line = 1;
        if (!source) return;
    }
    while (source_line <= line) {
        if (!pass_line(source_line == line)) break;
    }
    std::fflush(stdout);
}

}  // namespace

void show_lpc_line(const char* file, int line) {
    if (file == last_file && line == last_line) return;
    trace(DEBUG_LPC, "%s:%i", file, line);
    if (file != last_file) close_source();
    last_file = file;
    last_line = line;
    if (tracing(DEBUG_LPC_LINE)) echo_source_line(file, line);
}

void close_line_echo() {
    close_source();
    last_file = nullptr;
    last_line = 0;
}

}  // namespace varlo
