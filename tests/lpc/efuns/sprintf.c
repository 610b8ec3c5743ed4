// Checks sprintf() from plain fields and columns to printed values, full buffers and error texts.
// Tables of expected text and format go through expect_rows(), while cases about length, a
// changing value or an error call sprintf() directly. One test replaces the master's object_name
// so that a mapping shrinks while it is being printed.
inherit "/test";

class one { int a; }

mapping shrinking;

// A row is the expected text, the format and its arguments.
void expect_rows(mixed *rows) {
    // The spread passes the rest of the row as separate arguments, so a row of two elements passes
    // none.
    foreach (mixed *row in rows) expect(sprintf(row[1], row[2..]...), row[0], row[1]);
}

void test_fields() {
    // Padding after a left-justified number appears only when more text follows: "%-5d|" gives "3
    // |" but "%-5i" gives "3", while a string keeps its padding. Stars take width and precision
    // from the arguments in that order, so 5 and 2 cut "abc" to "ab" and pad it to five. A pad
    // string repeats as needed: six places of "-=" before "ab" give "-=-=-=ab".
    expect_rows(({
        ({ "", "" }), ({ "a%b\n", "a%%b\n", "ignored" }), ({ "%", "%5%", 1 }), ({ "0", "%s", 0 }),
        ({ "3    |", "%-5d|", 3 }), ({ "3", "%-5i", 3 }), ({ "ab   ", "%-5s", "ab" }),
        ({ "ab\n", "%-5s", "ab\n" }), ({ "   ab  |", "%|7s|", "ab" }), ({ "  ab   |", "%-|7s|", "ab" }),
        ({ "   ab", "%5.2s", "abc" }), ({ "abc", "%:3s", "abcdef" }), ({ "   ab", "%*.*s", 5, 2, "abc" }),
        ({ "-=-=-=ab", "%'-='8s", "ab" }), ({ "''a", "%'\\''3s", "a" }), ({ "00-42", "%05d", -42 }),
        ({ "007", "%0*d", 3, 7 }), ({ "5 +5  5", "% +d %+d % d", 5, 5, 5 }), ({ "A   |", "%c%3c|", 65, 0 }),
        ({ "17 ffffffff FF", "%o %x %X", 15, -1, 255 }), ({ "1.500000 1.50", "%.0f %.2f", 1.5, 1.5 }),
        ({ repeat_string("0", 98) + "1", "%.150d", 1 }), ({ "1   2   3", "%@-4d", ({ 1, 2, 3 }) }),
        ({ "", "%@d", ({}) }), ({ "x", "%2147483648s", "x" }),
    }));
    // One sign, 39 digits before the point, the point and 99 after it make 140.
    expect(strlen(sprintf("%+.99f", to_float("3e38"))), 140);
}

void test_columns_and_tables() {
    // A table fills downwards, column by column: five entries in three columns need two lines, a c
    // e above b d, and a width of 20 gives each column 6 places. Empty entries keep their cell,
    // which is why d stands alone under c. A column that ends early is padded while its neighbour
    // goes on.
    expect_rows(({
        ({ "the quick\nbrown fox\njumps\n", "%-=10s\n", "the quick brown fox jumps" }),
        ({ "> aa  cc\n  bb  dd\n      ee", "> %-=3s %-=3s", "aa bb", "cc dd ee" }),
        ({ "a\nb\n", "%-=5s", "a\nb\n" }), ({ "a\n", "%-=5s", "a\n" }),
        ({ "a\n bbbb\nbbbbb\nb", "%-=5s", "a\n bbbbbbbbbb" }),
        ({ "a     c     e\nb     d     \n", "%-#20.3s\n", "a\nb\nc\nd\ne" }),
        ({ "a...c...\nb.......", "%'.'-#8s", "a\nb\nc\n" }),
        ({ "a   c\n    d", "%-#8.2s", "a\n\nc\nd" }),
        ({ "({ /* sizeof() == 1 */\n  1\n})", "%-=30O", ({ 1 }) }),
    }));
}

void test_printing_any_value() {
    mixed deep = 1;

    expect_rows(({
        ({ "-2147483648 1.500000 \"a\"b\" <buffer>", "%O %O %O %O", -2147483647 - 1, 1.5, "a\"b", allocate_buffer(1) }),
        ({ "({ }) ([ ]) 12", "%O %O %@O", ({}), ([]), ({ 1, 2 }) }),
        ({ "({ /* sizeof() == 2 */\n  1,\n  2\n})", "%O", ({ 1, 2 }) }),
        ({ "([ /* sizeof() == 2 */\n  1 : 2,\n  16 : ({ /* sizeof() == 1 */\n      3\n    }),\n])", "%O", ([ 1: 2, 16: ({ 3 }) ]) }),
        ({ "CLASS( 1 element\n  7\n )", "%O", new(class one, a: 7) }),
        ({ "(: same, 1 :) (: sizeof :) (: simul_double :)", "%O %O %O", (: same, 1 :), (: strlen :), (: simul_double :) }),
        ({ "(: <code>($1, $2, $3) :)", "%O", (: $3 :) }),
    }));
    // Eleven wrappings nest deeper than %O follows, so the innermost part is printed as dots.
    for (int i = 0; i < 11; i++) deep = ({ deep });
    expect_contains(sprintf("%O", deep), "*/\n...\n");
}

void test_the_master_may_change_what_is_being_printed() {
    shrinking = ([ 1: this_object(), 2: ({ this_object(), "kept" }) ]);
    // The hook empties the mapping as soon as an object's name is wanted, so by the time "kept" is
    // printed the mapping no longer holds the array around it. The printing must hold it instead.
    on_apply("object_name", (: map_delete(shrinking, 1), map_delete(shrinking, 2), "name" :));
    expect_contains(sprintf("%O", shrinking), "/lpc/efuns/sprintf (\"name\"),\n      \"kept\"");
}

void test_printing_ends_when_the_text_is_full() {
    mixed *wide = allocate(50);
    function chain = (: sizeof :);

    // Each element is the array itself, so the text would grow without end if the buffer did not
    // stop it at 65535.
    for (int i = 0; i < 50; i++) wide[i] = wide;
    expect(strlen(sprintf("%O", wide)), 65535);
    // Overwriting the elements breaks the cycle; reference counts alone would never free an array
    // that holds itself.
    wide[0..49] = allocate(50);
    // Each pointer binds the one before it, which makes a chain 20000 deep that printing must cut
    // short.
    for (int i = 0; i < 20000; i++) chain = (: sizeof, chain :);
    expect_contains(sprintf("%O", chain), "(: sizeof, ... :)");
}

void test_errors() {
    foreach (mixed *row in ({
        ({ "More arguments specified than passed. (arg: 1)", "%-=3s%d", "aa bb" }),
        ({ "Incorrect argument type to *. (arg: 0)", "%*d", "x", 1 }),
        ({ "Expected precision not found. (arg: 0)", "%.s", "x" }),
        ({ "Error in format string. (arg: 0)", "%5", 1 }),
        ({ "Incorrect argument to type %s. (arg: 0)", "%s", 1 }),
        ({ "Column/table mode requires a field size. (arg: 0)", "%#s", "x" }),
        ({ "Unexpected end of format string. (arg: 0)", "%'\\", 1 }),
        ({ "Null pad string specified. (arg: 0)", "%''d", 1 }),
        ({ "Array expected. (arg: 0)", "%@d", 1 }),
        ({ "BUFF_SIZE overflowed... (arg: 0)", "%65536d", 1 }),
    })) {
        // $(row) fixes the current row inside the pointer, whose own arguments are separate from
        // the loop's variables.
        expect_error((: sprintf($(row)[1], $(row)[2..]...) :), "(s)printf(): " + row[0] + "\n");
    }
    expect_error((: sprintf("%i", 1.0) :), "ERROR: (s)printf(): Incorrect argument type to %d.\n");
}
