// The "I" command.

inherit "/lpc/editor/fixtures/editing";

#define FILE "/tmp/text"
#define COMPLETE "Indenting entire code...\nIndentation complete.\n"

string flush_left(string text) {
    // The newlines added here give explode something to drop at either end other than a blank line
    // of the text.
    string *lines = explode("\n" + text + "\n", "\n");

    return implode(map(lines, function(string line) {
        while (line[0] == ' ' || line[0] == '\t') line = line[1..];
        return line;
    }), "\n");
}

string indented(string text, int shiftwidth) {
    start(text);
    // The refused "q" shows that the command has marked the text as changed. The "x" below then
    // saves it and ends the session, so the result can be read from the file.
    expect(type("set shiftwidth " + shiftwidth, "I", "q"), COMPLETE + "File has been changed.\n", text[0..80]);
    type("x");
    return read_file(FILE);
}

void test_code_finds_its_place() {
    foreach (string code in ({
        "if (x)\n    y;\nz;\n",
        "if (x) {\n    y;\n} else if (z) {\n    y;\n} else {\n    y;\n}\nz;\n",
        "if (x)\n    y;\nelse if (z)\n    y;\nelse\n{\n    y;\n}\nz;\n",
        "void f()\n{\n    while (x)\n\tfor (;;)\n\t    y;\n    do\n    {\n\ty;\n    } while (x);\n    iffy;\n}\n",
        "switch (x) {\ncase 1:\n    y;\ndefault:\n    cases;\n}\n",
        "f(a,\n  g(b[\n      1],\n    c\n  )\n);\nz;\n",
        "x = ({\n  ([\n    1 : a[2],\n  ]),\n  (:\n    f\n  :),\n  (::g())\n});\nz;\n",
        "{\n    // {\n    x = \"{\\\"\" + '{'; /* ( */\n    y;\n}\n",
    })) {
        // The expected code is stripped and has to come back exactly. Eight columns of indentation
        // are written as a tab, so the second level at width 4 is one tab.
        expect(indented(implode(explode(flush_left(code), "\n"), "\n") + "\n", 4), code);
    }
    // Two levels of 5 make ten columns, a tab and two spaces. A line of white space becomes empty,
    // and the closing brace too many does not push the level below zero.
    expect(indented("{\n{\n\t\tx;\n \t\n}\n}\n}\n  y;\n", 5), "{\n     {\n\t  x;\n\n     }\n}\n}\ny;\n");
}

void test_comments_move_as_a_whole() {
    // Every line of a comment moves as far as its first line does: y goes from 0 to 4, so d goes
    // from 6 to 10. The brace inside the comment opens no level.
    expect(indented("{\n  /* a\n   * b {\n   */ x;\ny; /* c\n      d */\n}\n", 4),
           "{\n    /* a\n     * b {\n     */ x;\n    y; /* c\n\t  d */\n}\n");
    // The line moves 4 columns left, and its comment with it, although a tab stands before it.
    expect(indented("{\n\tx; /* c\n\t\td */\n}\n", 4), "{\n    x; /* c\n\t    d */\n}\n");
}

void test_directives_blocks_and_strings_stay_as_they_are() {
    // The line after each of these must still land at 4, so nothing inside them may count as an
    // opening. A text block ends only at its whole word at the start of a line: neither "ENDING"
    // nor " END" closes it.
    foreach (string middle in ({
        "#define A { \\\n        ( \\\n  \"\n",
        "    x = @END\n  {\nENDING\n#x \\\n  \n END\nEND;\n",
        "    x = @@END\n#x \\\nEND;\n",
        "    x = \"a\\\n  {b\\\n\";\n",
    })) {
        expect(indented("{\n" + middle + "y;\n}\n", 4), "{\n" + middle + "    y;\n}\n");
    }
}

void test_only_leading_white_space_changes() {
    foreach (string file in ({ "/master.c", "/test.c", __FILE__ })) {
        // Real sources are compared with all indentation removed, so a lost or altered character
        // shows up whatever the layout.
        expect(flush_left(indented(read_file(file), 4)), flush_left(read_file(file)), file);
    }
}

void test_errors_halt_it() {
    string begun = "Indenting entire code...\n";
    string halted = "Indentation halted.\n";

    // Lines before the error keep their new indentation, and the rest is left as it was.
    expect_transcripts("{\nx;\n\"a\ny;\n", ({
        ({ "I", "2,4p", begun + "Unterminated string in line 3\n" + halted + "    x;\n\"a\ny;\n" }),
        ({ "1I", "Ix", "Cannot use lines or ranges with that command.\nBad command syntax.\n" }),
    }));
    // 1023 open braces are accepted and 1024 are not. A line has to stay below 2048 characters
    // once it is moved: 512 levels of 4 columns reach that before the x, and so do 4 columns with
    // 2044 characters. Closing brackets that match nothing are no error.
    expect_transcripts("", ({
        ({ "a", repeat_string("{", 1023), ".", "I", COMPLETE }),
        ({ "a", repeat_string("{", 1024), ".", "I", begun + "Nesting too deep in line 1\n" + halted }),
        ({ "a", repeat_string("{", 512), "x", ".", "I", begun + "Result of shift would be too long, line 2\n" + halted }),
        ({ "a", "{", repeat_string("x", 2044), ".", "I", begun + "Result of shift would be too long, line 2\n" + halted }),
        ({ "a", repeat_string("x", 9000), ".", "I", begun + "Result of shift would be too long, line 1\n" + halted }),
        ({ "a", "])", ".", "I", COMPLETE }),
    }));
}
