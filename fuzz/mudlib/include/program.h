// The names that the grammar of program_mutator.cpp uses.
#pragma no_strict_types
#pragma no_warnings

#define MAX 2147483647
// 2147483648 does not fit in a 32-bit int, so the lowest one is reached by subtraction:
// -2147483647 - 1.
#define MIN (-MAX - 1)
#define HUGE exp(1000.0)

inherit "/thing";

class pair {
    mixed first, second;
}

mixed a = ({ 1, "two", 3.0 }), b = "some text", c = ([ "a": 1 ]), d = this_player();
int i;

varargs mixed run(mixed x, mixed y);
varargs mixed callback(mixed x, mixed y);

varargs mixed same(mixed x, mixed y) {
    return x;
}
