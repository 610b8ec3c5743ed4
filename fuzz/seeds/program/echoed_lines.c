#include <program.h>

// Following the code line by line shows its source file, which must not be left open when the file
// is removed.
varargs mixed run(mixed x, mixed y) {
    set_debug_level(384);
    a = x;
    return 0;
}

varargs mixed callback(mixed x, mixed y) {}
