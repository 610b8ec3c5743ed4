// Values as text, as save files and MUD-mode connections carry them. Objects, functions and buffers
// are written as nothing, and read back as 0.
#pragma once

#include "values/lpc.h"

namespace varlo {

enum RestoreResult {
    RESTORE_OK = 0,
    RESTORE_STRING_ERROR = 1,
    RESTORE_ARRAY_ERROR = 2,
    RESTORE_MAPPING_ERROR = 4,
    RESTORE_NUMERIC_ERROR = 8,
    RESTORE_GENERAL_ERROR = 16,
    RESTORE_CLASS_ERROR = 32,
};

// "array", "numeric" and so on, for a message.
const char* name_of_failed_format(RestoreResult failure);

// A private string. Raises when the value is nested too deeply or its text too long. A text that
// turns out longer or shorter than measured ends the driver with the message given.
[[nodiscard]] char* save_variable(
    const svalue_t* value, const char* miscalculated = "Length miscalculated in save_variable");

// Writes the cell, without freeing it, only on success. Raises when a container passes a configured
// limit; nothing leaks then.
RestoreResult restore_svalue(const char* text, svalue_t* value);
// For text from a peer: whatever cannot be read is the undefined zero. Never raises.
[[nodiscard]] svalue_t restore_message(const char* text);
// Raises for a text that cannot be read.
[[nodiscard]] svalue_t restore_variable(const char* text);

}  // namespace varlo
