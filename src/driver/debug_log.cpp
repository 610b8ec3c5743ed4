/*
 * Writes the driver's messages to standard error and, once the settings are read, also to a log
 * file that the first such message opens.
 */
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/log.h"
#include "base/settings.h"
#include "driver/config.h"

namespace varlo {
namespace {

std::FILE* debug_message_fp = nullptr;

void open_debug_log() {
    const char* name = text_setting(Setting::debug_log_file);
    char joined[2 * MAX_CONFIG_LINE + 2];
    std::snprintf(joined, sizeof joined, "%s/%s", text_setting(Setting::log_directory),
                  *name ? name : "debug.log");
    // Leading slashes are dropped, so "/log" with an empty file name gives log/debug.log, relative
    // to the working directory.
    const char* path = joined + std::strspn(joined, "/");
    debug_message_fp = std::fopen(path, "w");
    // Not debug_message, which would find no open log and come straight back here.
    if (!debug_message_fp) {
        std::perror(path);
        std::abort();
    }
}

}  // namespace

void debug_message(const char* format, ...) {
    // Until the settings are read there is only standard error.
    if (!debug_message_fp && text_setting(Setting::debug_log_file)) open_debug_log();
    for (std::FILE* stream : {debug_message_fp, stderr}) {
        if (!stream) continue;
        va_list arguments;
        // Started afresh for each stream, since vfprintf uses the list up.
        va_start(arguments, format);
        std::vfprintf(stream, format, arguments);
        va_end(arguments);
        std::fflush(stream);
    }
}

void debug_perror(const char* what, const char* file) {
    // Taken first, since writing the message may change errno.
    const char* reason = std::strerror(errno);
    if (file) {
        debug_message("System Error: %s:%s:%s\n", what, file, reason);
    } else {
        debug_message("System Error: %s:%s\n", what, reason);
    }
}

}  // namespace varlo
