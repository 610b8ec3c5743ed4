// The two ways to give up. Both are defined in driver/errors.cpp.
#pragma once

namespace varlo {

// Raises an LPC error: reports it, unwinds the stacks and jumps to the innermost recovery point.
// No destructor runs on the way.
[[noreturn, gnu::cold, gnu::format(printf, 1, 2)]] void error(const char* format, ...);

// The same for a finished message in a private counted string, which is released.
[[noreturn, gnu::cold]] void error_needs_free(const char* message);

// Stops the driver over a broken invariant. Nothing that LPC code or a peer does may lead here.
[[noreturn, gnu::cold, gnu::format(printf, 1, 2)]] void fatal(const char* format, ...);

// An error raised with one of these set passes through every catch.
inline bool too_deep_error = false;
inline bool max_eval_error = false;

}  // namespace varlo
