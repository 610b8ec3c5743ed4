/*
 * Takes the preprocessor through macros with arguments, pasting, nested conditions and text
 * blocks, and uses the results in run().
 */
#include <program.h>
#define TWICE(x) ((x) + (x))
#define JOIN(a, b) a##b /* a comment */ \
    + 1
#if defined(MAX) && (3 << 2) % 5 > 1 || !efun_defined(write)
// (3 << 2) % 5 is 12 % 5, or 2, so this branch is taken and TWICE stays defined for run().
string text = @END
one "two"
END;
#elif 0
#echo never
#else
#undef TWICE
#endif

varargs mixed run(mixed x, mixed y) {
    string *lines = @@END
first
END;
    // A comment.
    return TWICE(JOIN(1, 0)) + "\t\x41\101" __FILE__ + '\n' + 0x1f + lines[<1] + __TREE__(x + 1)[0];
}

varargs mixed callback(mixed x, mixed y) {}
