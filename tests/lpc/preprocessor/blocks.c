// Text blocks and array blocks.

inherit "/lpc/preprocessor/fixtures/sources";

// The terminator counts only at the start of a line and as a whole word, so "ENDX" and " END"
// remain text, and what follows it is ordinary source again. Inside the block macros, escapes and
// directives are left as they are.
void test_text_blocks() {
    string lines = repeat_string(repeat_string("x", 78) + "\n", 100);

    expect_values(({
        ({ "", "@END\na\nb\nEND", "a\nb\n" }),
        ({ "", "@END \t\r\nEND\n", "" }),
        ({ "", "@END first\nENDX\n END\nEND + \"!\"", "first\nENDX\n END\n!" }),
        ({ "#define a 1", "@E_1\n\"a\" \\n\\\n#if /*\nE_1\n", "\"a\" \\n\\\n#if /*\n" }),
        ({ "#define TEXT @END", "TEXT\na\nEND\n#if 1\n\"b\"\n#endif\n", "a\nb" }),
        ({ "", "@END\n" + lines + "END", lines }),
    }));
}

// Each line becomes one element without its newline, and a backslash at the end does not join it
// to the next.
void test_array_blocks() {
    string line = repeat_string("x", 77);

    expect_values(({
        ({ "", "@@END\nx\n\ny\nEND", ({ "x", "", "y" }) }),
        ({ "", "@@END\nEND\n", ({}) }),
        ({ "", "@@END\n\"a\\\nEND + ({ 1 })", ({ "\"a\\", 1 }) }),
        ({ "", "@@END\nx\nEND\n#if 1\n[0]\n#endif\n", "x" }),
        ({ "", "@@END\n" + repeat_string(line + "\n", 100) + "END", allocate(100, line) }),
    }));
}

void test_bad_blocks() {
    // Only 4500 characters, fewer than the 7900 accepted in test_text_blocks(), yet too long,
    // since each quote takes more room once escaped.
    string lines = repeat_string(repeat_string("\"", 49) + "\n", 90);

    expect_refused(({
        ({ "string a = @\n", "1: Illegal terminator" }),
        ({ "string a = @@END", "1: Illegal terminator" }),
        ({ "string a = @END\ntext\nEN", "3: End of file in text block" }),
        ({ "mixed a = @@END\ntext\n", "3: End of file in array block" }),
        ({ "mixed a = @@END\n" + repeat_string("x", 1023) + "\nEND;", "3: String too long" }),
    }));
    expect_compile_error("string a = @END\n" + lines + "END;", "Text block exceeded maximum length");
    expect_compile_error("mixed a = @@END\n" + lines + "END;", "Array block exceeded maximum length");
}
