/*
 * Formats a line of commentary into a fixed buffer and sends it to the command giver, or returns
 * before any formatting if the output is off.
 */
#include "packages/parser/debug_output.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "driver/command_giver.h"
#include "driver/simulate.h"

namespace varlo {
namespace {

constexpr int MAX_LINE = 2048;

[[gnu::format(printf, 1, 0)]] void format_line(const char* format, va_list values,
                                               std::span<char> line) {
    // Depth 1 gives no spaces and depth 3 gives 4. The cap at half the buffer leaves room for text
    // however deep the nesting.
    const int indent = std::min(2 * (debug_parse_depth - 1), MAX_LINE / 2);
    std::fill_n(line.begin(), indent, ' ');
    std::vsnprintf(line.data() + indent, line.size() - indent, format, values);
}

// The newline is sent apart, so it survives when vsnprintf cuts a long line.
void tell_line(const char* line) {
    tell_object(command_giver, line);
    tell_object(command_giver, "\n");
}

}  // namespace

void debug_parse(const char* format, ...) {
    if (!debug_parse_depth) return;
    char line[MAX_LINE];
    va_list values;
    va_start(values, format);
    format_line(format, values, line);
    va_end(values);
    tell_line(line);
}

void debug_verbose(const char* format, ...) {
    if (!parse_is_verbose()) return;
    char line[MAX_LINE];
    va_list values;
    va_start(values, format);
    format_line(format, values, line);
    va_end(values);
    tell_line(line);
}

}  // namespace varlo
