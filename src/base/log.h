// The debug log, and the traces that the debug levels switch on.
#pragma once

namespace varlo {

// Writes to the debug log and to standard error.
[[gnu::format(printf, 1, 2)]] void debug_message(const char* format, ...);

// Logs what failed, the file concerned if there is one, and the text of errno.
void debug_perror(const char* what, const char* file = nullptr);

enum DebugLevel {
    DEBUG_CALL_OUT = 1,
    DEBUG_D_FLAG = 4,
    DEBUG_CONNECTIONS = 8,
    DEBUG_MAPPING = 16,
    DEBUG_SOCKETS = 32,
    DEBUG_COMP_FUNC_TAB = 64,
    DEBUG_LPC = 128,
    DEBUG_LPC_LINE = 256,
};

struct debug_t {
    const char* name;
    DebugLevel bit;
};

inline constexpr debug_t levels[] = {
    {"call_out", DEBUG_CALL_OUT},
    {"d_flag", DEBUG_D_FLAG},
    {"connections", DEBUG_CONNECTIONS},
    {"mapping", DEBUG_MAPPING},
    {"sockets", DEBUG_SOCKETS},
    {"comp_func_tab", DEBUG_COMP_FUNC_TAB},
    {"LPC", DEBUG_LPC},
    {"LPC_line", DEBUG_LPC_LINE},
};

inline int debug_level = 0;

// An unknown name changes nothing.
void debug_level_set(const char* name);
void debug_level_clear(const char* name);

inline bool tracing(DebugLevel level) {
    return __builtin_expect((debug_level & level) != 0, 0);
}

// If the level is on, prints its name, ": ", the text and a newline on standard output. Hot paths
// ask tracing() first.
[[gnu::cold, gnu::format(printf, 2, 3)]] void trace(DebugLevel level, const char* format, ...);

}  // namespace varlo
