/*
 * The callback appends to a while map() goes through it, and then run() puts the array inside
 * itself and prints the mapping.
 */
#include <program.h>
#pragma optimize

varargs mixed callback(mixed x, mixed y) {
    catch { a += ({ x }); };
    return x;
}

varargs mixed run(mixed x, mixed y) {
    catch { c[b] = map(a, (: callback :)); };
    catch { a[0] = a; };
    catch { b = sprintf("%O", c); };
}
