// The commentary that parse_sentence() gives the command giver on request. Telling a line runs LPC
// code, which can do anything that an apply can.
#pragma once

namespace varlo {

// 0 for no output, and otherwise one more than the levels of indentation.
inline int debug_parse_depth = 0;
inline bool debug_parse_verbose = false;

inline bool parse_is_verbose() {
    return debug_parse_depth && debug_parse_verbose;
}

[[gnu::format(printf, 1, 2)]] void debug_parse(const char* format, ...);
[[gnu::format(printf, 1, 2)]] void debug_verbose(const char* format, ...);

// Indents the output of body by one more level.
template <class Body>
void debug_nested(Body body) {
    if (debug_parse_depth) ++debug_parse_depth;
    body();
    if (debug_parse_depth) --debug_parse_depth;
}

}  // namespace varlo
