/*
 * Uses most kinds of LPC statement in one run(), together with a class, a function value, an
 * inherited call and a dump of the program.
 */
#pragma optimize
inherit "/thing";

class point { int x; float y; string *names; }
private static mapping seen = ([ "a": 1, 2: ({ 3.5, 'c' }) ]);

varargs int sum(int first, int *rest...) {
    foreach (int n in rest) first += n;
    return first;
}

mixed run(int n, string text) {
    class point p = new(class point, x: 1, names: ({ "n" }));
    function f = (: $1 * $(n) + sum(1, ({ 2, 3 })...) :);

    for (int i = 0; i < 4; i++) {
        switch (i) {
            case 0: continue;
            case 1..2: p->x <<= i; break;
            /* The range is all but the last character, so the builder's "two" becomes "xo", which
               the later switch has a case for. */
            default: text[0..<2] = "x";
        }
    }
    foreach (mixed key, mixed value in seen) write(sprintf("%O", value));
    /* With n = 1 the first pass makes n 0, and catch() returns the error of the division, which
       ends the loop before -3. */
    do n--; while (n > -3 && !catch(seen[n] = evaluate(f, n) / n));
    switch (text) { case "xo": sscanf(text, "%s%d", text, n); }
    dump_prog(this_object(), 3, "/tmp/dump");
    return ::id(text) ? p : map(p->names, function(string s) { return s + efun::sizeof(s); });
}
