// The debug levels. The debug log itself needs the settings, and is written in driver/.
#include "base/log.h"

#include <cstdarg>
#include <cstdio>
#include <string_view>

namespace varlo {
namespace {

int bit_named(std::string_view name) {
    for (const debug_t& level : levels) {
        if (level.name == name) return level.bit;
    }
    return 0;
}

const char* name_of(DebugLevel bit) {
    for (const debug_t& level : levels) {
        if (level.bit == bit) return level.name;
    }
    return "unknown";
}

}  // namespace

void debug_level_set(const char* name) {
    debug_level |= bit_named(name);
}

void debug_level_clear(const char* name) {
    debug_level &= ~bit_named(name);
}

void trace(DebugLevel level, const char* format, ...) {
    if (!tracing(level)) return;
    std::printf("%s: ", name_of(level));
    va_list arguments;
    va_start(arguments, format);
    std::vprintf(format, arguments);
    va_end(arguments);
    std::putchar('\n');
    std::fflush(stdout);
}

}  // namespace varlo
