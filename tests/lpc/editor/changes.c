// The commands that change the text.

inherit "/lpc/editor/fixtures/editing";

#define FIVE "1\n2\n3\n4\n5\n"
#define ALL "1,$p"

void test_input_mode() {
    // Only a single dot ends the input, so ".." is kept as text. With numbers set the prompt shows
    // the line about to be typed. An "a" that is ended at once still counts as a change.
    expect_transcripts("1\n2\n", ({
        ({ "a", "x", "", "..", ".", "=", ALL, "4\n1\nx\n\n..\n2\n" }),
        ({ "0o", "a\nb\n", ".", ALL, "a\nb\n\n1\n2\n" }),
        ({ "2i", "x", ".", "1O", "y", ".", "0i", "z", ".", ALL, "y\n1\nx\n2\nz\n" }),
        ({ "1,2c", "x", ".", ALL, "x\n" }),
        ({ "1,2a", "ax", "Cannot use ranges with that command.\nBad command syntax.\n" }),
        ({ "set number", "a", "x", ".", "     2.      3. " }),
        ({ "a", ".", "q", "File has been changed.\n" }),
    }));
    // In an empty buffer there is no line to print, delete or change, but "i" works.
    expect_transcripts("", ({ ({ "=", "p", "d", "c", "i", "x", "y", ".", ALL,
                                 "0\nBad line range.\nBad line range.\nBad line range.\nx\ny\n" }) }));
}

void test_automatic_indentation() {
    start("\t  top\n");
    // The tab and two spaces before "top" are offered as ten spaces, and each new line takes over
    // the indentation of the one before.
    expect(type("A"), "          ");
    expect(type("  in"), "            ");
    // The two control characters take the indentation from 12 columns down to 4. Alone on a line,
    // as below, \4 steps back without adding a line.
    expect(type("\4\13out"), "    ");
    expect(type("\4"), "");
    expect(type("\4left", ".", "2,$p"), "            in\n    out\nleft\n");
    expect(type("set autoindent", "3c"), "    ");
    // With autoindent set, "A" turns the indentation off for this one command.
    expect(type(".", "1A", "plain", ".", "p"), "plain\n");
    leave();
}

void test_delete_join_move_and_copy() {
    // A move cannot end inside its own range, but a copy can: "2,4t3" puts 2, 3 and 4 between the
    // old 3 and 4. After a move or copy the current line is the last one placed, so "4,5m0" leaves
    // it at 2.
    expect_transcripts(FIVE, ({
        ({ "2,3d", "p", "1000d", "p", ALL, "4\n4\n1\n4\n" }),
        ({ "set dprint", "d", "1,$d", "q", "2\nFile has been changed.\n" }),
        ({ "j", "p", "2,4j", "=", ALL, "12\n2\n12\n345\n" }),
        ({ "5j", "=", "j", "3,2j", "q", "5\nBad line range.\nBad command syntax.\nExit from ed.\n" }),
        ({ "1,2m$", "=", ALL, "5\n3\n4\n5\n1\n2\n" }),
        ({ "4,5m0", "=", ALL, "2\n4\n5\n1\n2\n3\n" }),
        ({ "m/4/", ALL, "2\n3\n4\n1\n5\n" }),
        ({ "2,4m3", "m", "m9", "Bad line range.\nFailed command.\nBad line number.\n" }),
        ({ "2,4t3", "=", ALL, "6\n1\n2\n3\n2\n3\n4\n4\n5\n" }),
        ({ "4,5t0", "t$", ALL, "4\n5\n" + FIVE + "5\n" }),
        ({ "t", "t9", "Bad destination for move or copy.\nBad destination for move or copy.\n" }),
    }));
    // The first join gives 2047 characters, the longest line allowed. The second would give 2048,
    // and both lines stay as they were.
    expect_transcripts(repeat_string("x", 2046) + "\ny\nz\n", ({ ({ "j", "j", "$=", "line too long\nFailed command.\n2\n" }) }));
}

void test_substitution() {
    // Any delimiter will do, and an empty pattern means the last one used. In the case with bars
    // "ab" becomes "ba" from the two groups, "ab" from the bare ampersand, then the escaped
    // characters as they are. A replacement can split a line: "a b a" turns into four lines, two
    // of them empty. One of 256 characters is refused.
    expect_transcripts("abc\na b a\n", ({
        ({ "2s/a/x/p", "s//y/gp", "x b a\nx b y\n" }),
        ({ "s/z/y/", "s/z/y/g", "q", "string substitution failed.\nExit from ed.\n" }),
        ({ "s/x*/-/gp", "2s/$/x/gp", "s/^a/b/gp", "-a-b-c-\na b axx\nb b axx\n" }),
        ({ "s |(a)(b)|\\2\\1&\\&\\\\\\|| p", "baab&\\|c\n" }),
        ({ "s/b/\\0101\\t\\b\\r\\q", "p", "aA      ^H^Mqc\n" }),
        ({ "1,2s/[b ]/\\n/g", "=", ALL, "6\na\nc\na\n\n\na\n" }),
        ({ "s/b/x\\", "1,2p", "ax\nc\n" }),
        ({ "set print", "s/b//", "1,2s/a/x/", "ac\n" }),
        ({ "s", "s//x/", "Bad pattern in search and replace.\nBad pattern in search and replace.\n" }),
        ({ "s/a/", "s", "s/a/" + repeat_string("x", 256), "p",
           repeat_string("Bad replacement in search and replace.\n", 3) + "abc\n" }),
        ({ "0s/a/b/", "Bad line range.\n" }),
    }));
}

void test_a_substitution_that_stops_half_way_counts_as_a_change() {
    expect_transcripts("x\n" + repeat_string("x", 2000) + "\n", ({
        ({ "1,2s/x*/&&/", "1p", "q",
           "ed: regular expression error: line too long\nstring substitution failed.\nxx\nFile has been changed.\n" }),
    }));
}

void test_global_commands() {
    // The matching lines are settled before the command runs, so copies made by "t." are not
    // visited and five lines become seven. A line deleted on the way is passed over: "g/./.,+d"
    // removes 1 and 2, then 3 and 4, then 5.
    expect_transcripts(FIVE, ({
        ({ "g/[24]/p", "=", "2\n4\n4\n" }),
        ({ "g/[24]/d", ALL, "1\n3\n5\n" }),
        ({ "2,4v/3/s/$/!/", ALL, "1\n2!\n3\n4!\n5\n" }),
        ({ "g/./m0", ALL, "5\n4\n3\n2\n1\n" }),
        ({ "g/[12]/t.", "$=", "7\n" }),
        ({ "g/./.,+d", "$=", "0\n" }),
        ({ "g/[35]/$m0", ALL, "4\n5\n1\n2\n3\n" }),
        ({ "g/[25]/", "End of file.\n" }),
        ({ "g/2/a", "g/2/Q", "g/2/x", "q", repeat_string("Bad command syntax.\n", 3) + "Exit from ed.\n" }),
        ({ "g/[23]/c", ALL, "q", "Bad command syntax.\n1\n3\n4\n5\nFile has been changed.\n" }),
        ({ "g", "g/1/g/1/p", "Failed command.\nUnrecognized command.\n" }),
        ({ "g/[/d", "$=", "ed: regular expression error: unmatched []\n5\n" }),
    }));
    expect_transcripts("", ({ ({ "g/x/p", "Bad line range.\n" }) }));
}

void test_a_buffer_cannot_take_all_memory() {
    expect_transcripts(repeat_string(repeat_string("x", 2000) + "\n", 40), ({
        ({ "g/^/1,$t$", "2,$d", "t0", "$=", "Out of memory: text may have been lost.\n2\n" }),
        // A typed line that finds no room is not dropped without a word.
        ({ "g/^/1,$t$", "$a", repeat_string("y", 2000), ".", "$-1,$g/y/p",
           repeat_string("Out of memory: text may have been lost.\n", 2) }),
    }));
}

void test_a_global_command_that_would_take_too_long_is_cut_off() {
    foreach (string line, string first in ([ "g/a/t?^b?": "b\n", "g/./m0": "a\n" ])) {
        start("b\na\n");
        // Each round doubles the lines after the first, so there are 2^15 + 1 = 32769.
        for (int i = 0; i < 15; i++) type("2,$t$");
        // A plain substitution over the same lines must finish, which shows that the size of the
        // buffer alone does not trigger the limit.
        expect(type("$=", "g/a/s/a/c/", "$p"), "32769\nc\n", line);
        type("g/c/s/c/a/");
        // Copying after "b" means searching back over ever more lines.
        expect_contains(log_of((: type($(line)) :)), "Too long evaluation. Execution aborted.\n", line);
        // What was done before stays, and the session goes on.
        expect(({ query_ed_mode(), type("1p", "q") }), ({ 0, first + "File has been changed.\n" }), line);
    }
    leave();
}
