// Checks sscanf() by the count that it returns and by what it leaves in two variables. Both the
// table of matches and the faulty formats go through scan(), so the number of variables is always
// two.
inherit "/test";

// The count and the two variables, which begin as "-".
mixed *scan(string input, string format) {
    // A string that no row scans shows that a variable was left alone; a starting 0 could be taken
    // for a scanned number.
    mixed a = "-", b = "-";
    int count = sscanf(input, format, a, b);

    return ({ count, a, b });
}

void test_matches() {
    // Text left over after the last field goes to the next variable and is counted: "12abc" with
    // "%d" gives 2, 12 and "abc". Skipped fields count too but use no variable, so "%*d%d" on "1
    // 2" gives 2 with one value. Before a number, %s runs on until one really starts, hence "a.b"
    // and 0.5 from "a.b.5".
    foreach (mixed *row in ({
        ({ "12 apples", "%d %s", 2, 12, "apples" }), ({ "abc", "%d", 0, "-", "-" }),
        ({ "12abc", "%d", 2, 12, "abc" }), ({ "x-5", "%s%d", 2, "x-", 5 }),
        ({ "abc0x1F", "%s%x", 2, "abc", 31 }), ({ "ffffffff", "%x", 1, 2147483647, "-" }),
        ({ "=val", "%s=%s", 2, "", "val" }), ({ "key", "%s=%s", 0, "-", "-" }),
        ({ "1 2", "%*d%d", 2, 2, "-" }), ({ "5%", "%d%%", 1, 5, "-" }), ({ "5%", "%s%%", 2, "5", "-" }),
        ({ "-.5", "%f", 1, -0.5, "-" }), ({ "1.5e3", "%f", 2, 1.5, "e3" }), ({ "-.", "%f", 0, "-", "-" }),
        ({ "a.b.5", "%s%f", 2, "a.b", 0.5 }), ({ "none", "%s%d", 1, "none", "-" }),
        ({ "abab!", "%((ab)+)", 2, "abab", "!" }), ({ "xab", "%(ab)", 0, "-", "-" }),
        ({ "x)y", "%s%(\\))%*s", 3, "x", ")" }), ({ "xyz", "%s%([0-9])", 1, "xyz", "-" }),
        ({ "0." + repeat_string("0", 60) + "1", "%f", 1, 0.0, "-" }),
    })) {
        expect(scan(row[0], row[1]), row[2..], row[0..1]);
    }
}

void test_errors() {
    foreach (string format, string message in ([
        "1%": "Format string cannot end in '%' in sscanf()\n",
        "%d%d%d": "Too few arguments to sscanf()\n",
        "%d%s%d": "Too few arguments to sscanf().\n",
        "%s%s": "Illegal to have 2 adjacent %s's in format string in sscanf()\n",
        "%s%": "Format string can't end in '%'.\n",
        "%q": "Bad type : '%q' in sscanf() format string\n",
        "%(a": "Bad regexp format: '%a' in sscanf format string\n",
        "%s%(a\\": "Bad regexp format : '%a\\' in sscanf format string\n",
    ])) {
        // The third %d finds a number to read in "1 2 3" but no variable to put it in.
        expect_error((: scan("1 2 3", $(format)) :), message);
    }
    expect_contains(error_of((: scan(0, "") :)), "Bad argument 1 to sscanf\nExpected: string");
}
