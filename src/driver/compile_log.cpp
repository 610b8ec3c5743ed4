// The way from the compiler's errors and warnings to the master.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/text.h"
#include "compiler/lex.h"
#include "compiler/upcalls.h"
#include "driver/master.h"
#include "interpreter/recovery.h"

namespace varlo {
namespace {

constexpr int MAX_COMPILE_MESSAGE = 4096;

// Where the text ends, without a last newline that only white space follows.
char* end_of_last_line(char* text) {
    char* const end = text + std::strlen(text);
    char* const newline = std::strrchr(text, '\n');
    return newline && std::all_of(newline, end, is_space) ? newline : end;
}

}  // namespace

void smart_log(const char* file, int line, const char* message, bool is_warning,
               const char* context) {
    char text[MAX_COMPILE_MESSAGE];
    std::snprintf(text, sizeof text, "/%s line %d: %s%s", file, line, is_warning ? "Warning: " : "",
                  message);
    char* const end =
        pragmas & PRAGMA_SHOW_ERROR_CONTEXT ? end_of_last_line(text) : text + std::strlen(text);
    strput(end, std::end(text), context);

    const svalue_t* answer = nullptr;
    run_guarded([&] {
        push_malloced_string(add_slash(file));
        copy_and_push_string(text);
        answer = safe_apply_master_ob(APPLY_LOG_ERROR, 2);
    });
    if (!answer || answer == &no_master) debug_message("%s", text);
}

}  // namespace varlo
