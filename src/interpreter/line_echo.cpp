// The debug levels "LPC" and "LPC_line", which follow the running code on standard output.
#include <cstdio>

#include "base/regular_files.h"
#include "interpreter/trace.h"

namespace varlo {
namespace {

const char* last_file = nullptr;  // compared by address only
int last_line = 0;

// Where the last line shown of last_file ended, so that the next one is found without reading the
// file from its start. The file itself is not kept open: it may be removed or rewritten meanwhile.
long source_offset = 0;
int source_line = 1;

// False at the end of the file.
bool pass_line(std::FILE* source, bool echo) {
    for (int c; (c = std::getc(source)) != EOF;) {
        if (echo) std::putchar(c);
        if (c != '\n') continue;
        ++source_line;
        return true;
    }
    return false;
}

void forget_position() {
    source_offset = 0;
    source_line = 1;
}

void echo_source_line(const char* file, int line) {
    if (line < source_line) forget_position();
    std::FILE* source = fopen_regular_file(file, "r");
    if (!source) return;
    if (std::fseek(source, source_offset, SEEK_SET) != 0) {
        forget_position();
        std::rewind(source);
    }
    while (source_line <= line) {
        if (!pass_line(source, source_line == line)) break;
    }
    source_offset = std::ftell(source);
    std::fclose(source);
    std::fflush(stdout);
}

}  // namespace

void show_lpc_line(const char* file, int line) {
    if (file == last_file && line == last_line) return;
    trace(DEBUG_LPC, "%s:%i", file, line);
    if (file != last_file) forget_position();
    last_file = file;
    last_line = line;
    if (tracing(DEBUG_LPC_LINE)) echo_source_line(file, line);
}

}  // namespace varlo
