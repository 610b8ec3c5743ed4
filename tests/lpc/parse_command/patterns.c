// Words, numbers and prepositions.
inherit "/test";

// The result, and then the three variables. One that was not filled is "-".
mixed *match(string command, string pattern) {
    // The mark tells a variable that was never set from one set to "" or 0, as when %s matches no
    // words.
    mixed a = "-", b = "-", c = "-";
    int matched = parse_command(command, ({}), pattern, a, b, c);

    return ({ matched, a, b, c });
}

void expect_matches(mixed *rows) {
    // The first two elements are the arguments and also label a failure; the others are what
    // match() returns.
    foreach (mixed *row in rows) expect(match(row[0], row[1]), row[2..], row[0..1]);
}

void test_words() {
    // A failed match keeps what it had filled: "a b c" against "%w %w" gives 0 but sets a and b.
    // Elements beyond the third variable still have to match. An optional word at the end of the
    // command is no help: "look" fits "'look' %s", but not with [at] between.
    expect_matches(({
        ({ "", "%s", 0, "-", "-", "-" }),
        ({ "look", "", 0, "-", "-", "-" }),
        ({ "look", "'look' [at] %s", 0, "-", "-", "-" }),
        ({ "look", "'look' %s", 1, "", "-", "-" }),
        ({ "look at the red ball", "'look' [at] %s", 1, "the red ball", "-", "-" }),
        ({ "look north", "'look' [at] %W", 1, "north", "-", "-" }),
        ({ "say hello  there", "say %z %S", 1, "say hello  there", "-", "-" }),
        ({ "a b c", "%w %w", 0, "a", "b", "-" }),
        ({ "a b c d", "%w %w %w %w", 1, "a", "b", "c" }),
        ({ "tell old bob that x that y", "'tell' %s 'that' %s", 1, "old bob", "x that y", "-" }),
        ({ "buy some 3 now", "%s %d %w", 1, "buy some", 3, "now" }),
        ({ "3", "%s %d", 1, "", 3, "-" }),
        ({ "a b", "%s 'c'", 0, "-", "-", "-" }),
        ({ "a b", "%s %s %w %w", 1, "", "a", "b" }),
    }));
}

void test_alternatives() {
    // Alternatives are tried from the left and the first that fits wins: "two" becomes the number
    // 2, while "too" is no number and falls through to %w. After %s, any of the alternatives may
    // end the text.
    expect_matches(({
        ({ "get x", "'get' / 'take' / 'grab' %w", 1, "x", "-", "-" }),
        ({ "grab x", "'get' / 'take' / / 'grab' %w", 1, "x", "-", "-" }),
        ({ "drop x", "'get' / 'take' %w", 0, "-", "-", "-" }),
        ({ "two", "%d / %w", 1, 2, "-", "-" }),
        ({ "too", "%d / %w", 1, "too", "-", "-" }),
        ({ "a on b", "%s 'in' / 'on' %s", 1, "a", "b", "-" }),
    }));
}

void test_broken_patterns() {
    // Odd patterns raise no error; what can be read of them is matched, and a variable filled
    // before the failure keeps its value.
    expect_matches(({
        ({ "get", "'get' /", 1, "-", "-", "-" }),
        ({ "put", "'get' /", 0, "-", "-", "-" }),
        ({ "a  b", "%w ' %w", 0, "a", "-", "-" }),
        ({ "a", "[ % %w", 1, "a", "-", "-" }),
    }));
}

void test_numbers() {
    // Ordinals in words come out negative, but "+7th" is plain 7. Digits beyond the range of 32
    // bits stop at the largest number, and "all" is 0.
    foreach (string word, int number in ([
        "7": 7, "+7th": 7, "0": 0, "99999999999": 2147483647, "all": 0, "seven": 7, "ten": 10,
        "sixteen": 16, "sixty": 60, "twentyone": 21, "ninetynine": 99, "second": -2, "tenth": -10,
        "nineteenth": -19, "twentieth": -20, "twentyfirst": -21,
    ])) {
        expect(match(word, "%d")[0..1], ({ 1, number }), word);
    }
    foreach (string word in ({ "-3", "zero", "twenty-one", "twentyten", "Seven" })) {
        expect(match(word, "%d")[0], 0, word);
    }
    expect(match("drop  ", "'drop' %d")[0], 0);
    // The master's word replaces "all" instead of joining it.
    on_apply("parse_command_all_word", (: "every" :));
    expect(({ match("all", "%d")[0], match("every", "%d")[0] }), ({ 0, 1 }));
}

void test_prepositions() {
    expect(match("in", "%p")[0], 0);
    // The 5 is skipped. "in front" lacks its "of", so "in" matches and "front" is left for %w;
    // "inside" shows that only whole words count.
    on_apply("parse_command_prepos_list", (: ({ 5, "in front of", "in", "on top of" }) :));
    expect_matches(({
        ({ "put it in front of me", "%s %p %w", 1, "put it", "in front of", "me" }),
        ({ "in front", "%p %w", 1, "in", "front", "-" }),
        ({ "on top", "%p", 0, "-", "-", "-" }),
        ({ "inside", "%p", 0, "-", "-", "-" }),
    }));
}

void test_bad_arguments() {
    // Being mixed, the wrong value gets past the compiler, so the check at run time is what is
    // tested.
    mixed wrong = 1;

    expect_contains(error_of((: parse_command($(wrong), ({}), "") :)), "Bad argument 1 to parse_command");
    expect_contains(error_of((: parse_command("", $(wrong), "") :)), "Bad argument 2 to parse_command");
    expect_contains(error_of((: parse_command("", ({}), $(wrong)) :)), "Bad argument 3 to parse_command");
}
