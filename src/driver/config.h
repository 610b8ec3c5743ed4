// Reads the configuration file into base/settings.h and the port table.
#pragma once

#include <optional>

#include "values/lpc.h"

namespace varlo {

// Its newline included.
inline constexpr int MAX_CONFIG_LINE = 120;

// The exit code of a driver that cannot start, or is told that its host is going down.
inline constexpr int EXIT_REFUSED = -1;

// Prints the reason on standard error and ends the process.
[[noreturn, gnu::format(printf, 1, 2)]] void refuse_to_start(const char* format, ...);

// A bad file is reported and ends the process.
void set_defaults(const char* file);
std::optional<svalue_t> get_config_item(int index);
// Claims the texts, and counts default_fail_message.
void mark_config();

}  // namespace varlo
