// Reading, writing, and the master's say over both.

inherit "/lpc/editor/fixtures/editing";

#define FILE "/tmp/text"

void test_reading() {
    string longest = repeat_string("x", 2047);

    on_apply("retrieve_ed_setup", (: 0x884 :));
    // The missing newline is not counted, so the two lines are 4 bytes.
    expect(start("a\351\nb"), "\"tmp/text\" [Incomplete last line]\n2 lines 4 bytes [1 non-ascii]\n");
    expect(type("p"), "a^I\n");
    // Without eightbit the top bit is dropped on reading, and \351 becomes "i".
    expect(type("set noeightbit", "set noverbose", "E", "1p"), "[Incomplete last line]\nai\n");

    // The second line is cut from 2048 to 2047 characters, so the three lines count as 2048 + 2048
    // + 2 bytes.
    expect(start(longest + "\n" + longest + "y\nz\n"),
           "\"tmp/text\" truncating line\n3 lines 4098 bytes [1 lines truncated]\n");
    expect(type("1,$p"), longest + "\n" + longest + "\nz\n");

    start("a.b\n");
    // A new buffer is filled with zeros, so this overwrites the dot with a nul, which is then left
    // out on reading.
    write_buffer(FILE, 1, allocate_buffer(1));
    expect(type("e", "p"), "\"tmp/text\" 1 lines 3 bytes [1 nul]\nab\n");
    leave();
}

void test_file_commands() {
    write_file("/tmp/other", "x\ny\n", 1);
    // Without an address "r" adds at the end of the text, and "0r" at the top, with the last line
    // read as the current one. "e" refuses to drop changes but "E" does not, and a failed "E"
    // leaves an empty buffer under the new name. A file name ends at the first space.
    expect_transcripts("1\n2\n", ({
        ({ "r /tmp/other", "0r tmp/other", "=", "1,$p", "q", "2\nx\ny\n1\n2\nx\ny\nFile has been changed.\n" }),
        ({ "r /none", "1,2r", "rx", " isn't readable.\nFailed command.\nCannot use ranges with that command.\nBad command syntax.\n" }),
        ({ "r /tmp", "=", "q", " isn't readable.\nFailed command.\n1\nExit from ed.\n" }),
        ({ "d", "e /tmp/other", "E /tmp/other", "f", "p", "q", "File has been changed.\n/tmp/other\ny\nExit from ed.\n" }),
        ({ "E /none", "$=", "f", " isn't readable.\n0\n/none\n" }),
        ({ "f /tmp/new name", "f", "f ", "/tmp/new\nBad file name.\nFile command failed.\n" }),
        ({ "1e", "1f", "1x", "1Q", repeat_string("Cannot use lines or ranges with that command.\n", 4) }),
        ({ "d", "w /tmp", "q", "\"/tmp\"  can't be opened for writing!\nFailed command.\nFile has been changed.\n" }),
        ({ "1,$d", "w", "Bad line range.\n" }),
    }));
}

void test_writing() {
    start("1\n22\n");
    // "w" replaces the file and "W" appends to it. Writing to another name also clears the mark of
    // a change, so "q" leaves although FILE still has its old text.
    expect(type("d", "w /tmp/copy", "1W /tmp/copy", "q"), repeat_string("\"/tmp/copy\" 1 lines 3 bytes\n", 2) + "Exit from ed.\n");
    expect(read_file("/tmp/copy"), "22\n22\n");
    expect(read_file(FILE), "1\n22\n");

    start("1\n");
    // "x" writes an empty buffer as an empty file, where a plain "w" calls it a bad range.
    expect(type("d", "x"), "\"/tmp/text\" 0 lines 0 bytes\nExit from ed.\n");
    expect(file_size(FILE), 0);

    expect(ed_start("/tmp/fresh"), " isn't readable.\n");
    type("a", "\351", ".", "x");
    expect(read_file("/tmp/fresh"), "\351\n");
}

void test_a_session_without_a_file() {
    expect(ed_start(), "No file.\n");
    expect(type("E"), " isn't readable.\n");
    // The failed write keeps the session open, so it has to be left by hand.
    expect(type("a", "text", ".", "x"), "\"/.\"  can't be opened for writing!\nBad command syntax.\n");
    leave();
}

void test_a_restricted_session_writes_only_its_own_file() {
    start("1\n2\n", 1);
    // The last of these shows that a global command is no way around the restriction.
    foreach (string line in ({ "e", "E /master.c", "f", "r", "w /tmp/x", "W ", "g/1/w /tmp/x" })) {
        expect(type(line), "That command is restricted.\n", line);
    }
    expect(type("set save"), "`set' command failed.\n");
    expect(type("d", "w"), "");
    expect(read_file(FILE), "2\n");
    leave();

    ed_start("/none/file", 1);
    expect(type("x"), "Couldn't open file for writing!\nBad command syntax.\n");
    leave();
}

// Filled by refuse, so that a test can see what the master was asked.
mixed *asked;

int refuse(mixed *question...) {
    asked = question;
    return 0;
}

void test_the_master_decides() {
    start("1\n");
    // A 0 from this apply makes the command fail, and a string is the path to use.
    on_apply("make_path_absolute", (: $1 == "there" ? "/tmp/there" : 0 :));
    expect(type("w there", "w here", "w /../out"), "\"/tmp/there\" 1 lines 2 bytes\n" + repeat_string("File command failed.\n", 2));

    on_apply("valid_write", (: refuse :));
    expect(type("x"), "File command failed.\n");
    // The operation is given as "ed_start" even when a later command does the writing.
    expect(asked, ({ FILE, this_object(), "ed_start" }));
    // A string from valid_write takes the place of the path asked for.
    on_apply("valid_write", (: "/tmp/instead" :));
    expect(type("w"), "\"/tmp/instead\" 1 lines 2 bytes\n");

    on_apply("valid_read", (: refuse :));
    expect(type("r /master.c", "Q"), "File command failed.\nExit from ed.\n");
    // When reading is refused the session still starts, but empty and without a file.
    expect(ed_start("/master.c") + type("$=", "f"), "No file.\n0\n/\n");
    on_apply("valid_read", 0);
    leave();
}

void test_a_long_name_is_never_cut() {
    // This is 255 characters, the longest name accepted. The same length limit holds for a path
    // that the master returns.
    string longest = "tmp/" + repeat_string("n", 251);

    expect(ed_start(longest + "n"), "No file.\n");
    expect(type("a", "x", ".", "w " + longest + "n"), "Bad file name.\nFile command failed.\n");
    on_apply("valid_write", (: $(longest) + "n" :));
    expect(type("w /tmp/short"), "Bad file name.\nFile command failed.\n");
    // A name of 256 characters cut to fit would be exactly this one, so it must not exist yet.
    expect(file_size(longest), -1);

    on_apply("valid_write", 0);
    type("f " + longest, "x");
    expect(read_file(longest), "x\n");
}
