// Reads the configuration file into base/settings.h and the port table.
#pragma once

#include <optional>

#include "values/lpc.h"

namespace varlo {

// A bad file is reported and ends the process.
void set_defaults(const char* file);
std::optional<svalue_t> get_config_item(int index);
void mark_config();

}  // namespace varlo
