// Line numbers, searches and printing.

inherit "/lpc/editor/fixtures/editing";

#define WORDS "one\ntwo\nthree\nfour\nfive\n"

void test_addresses() {
    expect_transcripts(WORDS, ({
        ({ "=", "$=", "3", ".=", "1\n5\nthree\n3\n" }),
        ({ "", "+", "++", "", "two\nthree\nfive\nEnd of file.\n" }),
        ({ "$", "-", " . - 2 p", "five\nfour\ntwo\n" }),
        ({ "5-10", "2+1+1", "$-.", "one\nfour\none\n" }),
        ({ "1000p", "4,+1000p", "five\nfour\nfive\n" }),
        ({ "4294967295p", "4294967297=", "2147483647+2147483647+3=", "five\n5\n5\n" }),
        ({ "3,+p", "3;+p", "Bad line range.\nthree\nfour\n" }),
        ({ "1,2,3", "2,p", "two\nthree\ntwo\n" }),
        ({ "0p", "0,2", "0", "=", "Bad line range.\nBad line range.\n0\n" }),
        ({ "2ka", "4k z", "1d", "'a,'zp", "'b=", "three\nfour\nfive\n0\n" }),
        ({ "'A", "k1", "A mark must be in the range 'a to 'z.\nA mark must be in the range 'a to 'z.\n" }),
        ({ "kab", "pp", ",p", "y", "Bad command syntax.\nBad command syntax.\nUnrecognized command.\nUnrecognized command.\n" }),
    }));
}

void test_searches() {
    // A search starts after the current line and wraps round. The long pattern is used up to 255
    // characters, "two" and 126 times "x*"; the rest is neither matched nor run as a command.
    expect_transcripts(WORDS, ({
        ({ "/o", "/", "//", "?", "?e?", "two\nfour\none\nfour\nthree\n" }),
        ({ "/one", "=", "Search failed.\n1\n" }),
        ({ "/thr/+1,/fi/p", "four\nfive\n" }),
        ({ "$", "/x*/=", "five\n0\n" }),
        ({ "/five/=", "=", "5\n2\n" }),
        ({ "/", "Failed command.\n" }),
        ({ "/o", "/[a", "/", "two\ned: regular expression error: unmatched []\nFailed command.\nFailed command.\n" }),
        ({ "/two" + repeat_string("x*", 126) + "never d/", "$=", "two\n5\n" }),
    }));
    expect_transcripts("a\nb/c\n(d)\nd\n", ({
        ({ "/b\\/c/", "b/c\n" }),
        ({ "/^(d)$", "set excompatible", "/^(d)$", "d\n(d)\n" }),
    }));
}

void test_printing() {
    // Control characters take two columns, so the second tab begins at column 15 and is one space
    // wide.
    expect_transcripts("a\tb\1\177\351\tc\n\n", ({
        ({ "P", "a       b^A^?^I c\n" }),
        ({ "1,2l", "2p", "a       b^A^?^I c$\n$\n\n" }),
        ({ "n", "set list", "2", "n", "number on, list off\n  2  $\nnumber off, list on\n" }),
    }));
}

void test_windows() {
    expect_transcripts(numbered(1, 100), ({
        ({ "z", "z+", numbered(1, 22) + numbered(22, 43) }),
        ({ "50z.", "50z-", "5z-", numbered(39, 60) + numbered(29, 50) + numbered(1, 5) }),
        ({ "10Z", "50Z.", "50Z-", numbered(10, 51) + numbered(29, 70) + numbered(9, 50) }),
        ({ "99Z", "1zx", "=", "99\n100\n100\n" }),
    }));
}

void test_a_line_too_wide_to_print_ends_the_session() {
    start("short\n" + repeat_string("\t", 256) + "x\n" + repeat_string("\t", 256) + "xy\n");
    // 256 tabs fill 2048 columns, and the x and the newline make 2050 characters.
    expect(sizeof(type("2p")), 2050);
    expect_error((: ed_cmd("1,3p") :), "Bad file format. Ed can't handle lines longer than 2048.\n");
    expect(query_ed_mode(), -1);
    expect(start(""), "");
    leave();
}
