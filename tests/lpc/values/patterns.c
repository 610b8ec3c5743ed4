// Checks the driver's regular expressions through regexp() and reg_assoc(): what matches and
// where, which patterns are refused with which message, and that hard searches come to an end. The
// syntax table runs each row through both efuns, with marked() turning the split of reg_assoc()
// into one readable string. The size tests sit right at the limits, so a change to the compiled
// form of a pattern can move them.
inherit "/test";

// The first match, between brackets in its text, or 0.
private mixed marked(string text, string pattern) {
    // The pieces alternate between unmatched text and matches, so a text without a match gives a
    // single piece. For "ab*" in "xabbab" they are "x", "abb", "", "ab", "", which become
    // "x<abb>ab".
    string *pieces = reg_assoc(text, ({ pattern }), ({ 1 }))[0];

    return sizeof(pieces) > 1 && pieces[0] + "<" + pieces[1] + ">" + implode(pieces[2..], "");
}

void test_syntax() {
    // Each row holds a pattern, a text and the marked text, or 0 for no match. Alternatives are
    // tried in order, so "a|ab" takes just the "a", and $ matches at the end of the text but not
    // before a newline.
    foreach (mixed *row in ({
        ({ "ab*", "xabbab", "x<abb>ab" }),
        ({ "ab+c?", "a abbb", "a <abbb>" }),
        ({ "(ab)+", "aababa", "a<abab>a" }),
        ({ "(abc)?x", "x", "<x>" }),
        ({ "(a*)?b|", "aab", "<aab>" }),
        ({ "a|ab", "ab", "<a>b" }),
        ({ ".*b", "ab\nbc", "<ab\nb>c" }),
        ({ "a^b", "a^b", 0 }),
        ({ "x*^a", "ab", "<a>b" }),
        ({ "a$", "a\na", "a\n<a>" }),
        ({ "[]a]+", "x]a]", "x<]a]>" }),
        ({ "[a-]+", "b-a", "b<-a>" }),
        ({ "[^a-c.]+", "a.dz.", "a.<dz>." }),
        ({ "[\\]*]+", "a]*", "a<]*>" }),
        ({ "\\n\\d\\1\\.{2}", "nd1.{2}", "<nd1.{2}>" }),
        ({ "\\b\\t\\r", "\b\t\r", "<\b\t\r>" }),
        ({ "\\<is\\>", "this isle is", "this isle <is>" }),
        ({ "\\< a \\>", " a ", "< a >" }),
        ({ "(a)(b)(c)(d)(e)(f)(g)(h)(i)", "abcdefghi", "<abcdefghi>" }),
    })) {
        expect(marked(row[1], row[0]), row[2], row[0]);
        expect(regexp(row[1], row[0]), !!row[2], row[0]);
    }
}

void test_bad_patterns() {
    foreach (string pattern, string message in ([
        "(a": "unmatched ()", "a)": "unmatched ()", "[a": "unmatched []", "[]": "unmatched []",
        "[z-a]": "invalid [] range", "a]": "unexpected ]", "x**": "nested *?+",
        "(a*)*": "*+ operand could be empty", "(a|)+": "*+ operand could be empty",
        "*a": "* follows nothing", "(+": "+ follows nothing", "a|?": "? follows nothing",
        "(a\\{": "sorry, unimplemented operator",
        "a\\": "Regular expression cannot end with '\\'.  Use \"\\\\\".",
        repeat_string("(a)", 10): "too many ()",
        repeat_string("a", 32756): "regexp too big",
        repeat_string("a?", 30000) + "(": "unmatched ()",
    ])) {
        // $(pattern) fixes the value when the function is made. The row name is cut to 31
        // characters, as some patterns run to tens of thousands.
        expect_error((: regexp("a", $(pattern)) :), message + "\n", pattern[0..30]);
    }
    // One character fewer than the pattern refused above, so this one compiles and simply finds no
    // match.
    expect(regexp("a", repeat_string("a", 32755)), 0);
}

void test_selecting_from_an_array() {
    mixed *texts = ({ "ab", 5, "x", "cb" });

    expect(regexp(texts, "b"), ({ "ab", "cb" }));
    // Bit 1 adds positions that count from one, and bit 2 selects the strings that do not match.
    // The number 5 is in neither result.
    expect(regexp(texts, "b", 1), ({ "ab", 1, "cb", 4 }));
    expect(regexp(texts, "b", 3), ({ "x", 3 }));
    // With no text to search, the bad pattern raises no error.
    expect(regexp(({}), "("), ({}));
    expect_error((: regexp($(texts), "(") :), "unmatched ()\n");
    expect_error((: regexp("a", "a", 0) :), "3rd argument illegal for regexp(string, string)\n");
}

void test_reg_assoc() {
    expect(reg_assoc("a1b22", ({ "[0-9]+" }), ({ 7 }), "-"), ({ ({ "a", "1", "b", "22", "" }), ({ "-", 7, "-", 7, "-" }) }));
    // Both "a" and "ab" match at the same place, and the one listed first wins, which leaves "bc"
    // to match next.
    expect(reg_assoc("xabc", ({ "bc", "a", "ab" }), ({ 1, 2, 3 })), ({ ({ "x", "a", "", "bc", "" }), ({ 0, 2, 0, 1, 0 }) }));
    expect(reg_assoc("ab", ({}), ({}), 9), ({ ({ "ab" }), ({ 9 }) }));
    // An empty match still moves the search on by one character, so there is one before "a" and
    // one before "b".
    expect(reg_assoc("ab", ({ "x*" }), ({ 1 }))[0], ({ "", "", "a", "", "b" }));
    expect(reg_assoc("ab", ({ "$" }), ({ 1 }))[0], ({ "ab", "", "" }));
    // The text begins anew behind each match.
    expect(reg_assoc("xa,aab a", ({ "^a", "," }), ({ 1, 2 }))[0], ({ "xa", ",", "", "a", "", "a", "b a" }));
    expect(reg_assoc("xab b", ({ "\\<b", "a" }), ({ 1, 2 }))[1], ({ 0, 2, 0, 1, 0, 1, 0 }));

    expect_error((: reg_assoc("", ({ "a" }), ({})) :), "Pattern and token array sizes must be identical.\n");
    expect_error((: reg_assoc("", ({ "(", 1 }), ({ 1, 2 })) :), "Non-string found in pattern array.\n");
    expect_error((: reg_assoc("", ({ "a", "(" }), ({ 1, 2 })) :), "unmatched ()\n");
}

// Each of these would overflow the native stack, or not end, with plain recursive backtracking.
void test_hard_searches() {
    string text = repeat_string("a", 150000);

    expect(regexp(text, "^(a|b)*$"), 1);
    // The text has no b or c, so each search must fail, and trying every way to divide the run of
    // a's would take far too long.
    foreach (string pattern in ({ "(a|aa)+[bc]", "(a+)+[bc]", ".*.*.*.*[bc]", "a*[bc]" })) {
        expect(regexp(text[0..19999], pattern), 0, pattern);
    }
    // It matches only if all 40 optional a's take nothing, the last of up to 2^40 choices for a
    // plain search.
    expect(regexp(text[0..39], repeat_string("a?", 40) + text[0..39]), 1);
}
