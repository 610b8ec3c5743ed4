// #pragma, the small directives and the predefined macros.
// setting: name : The "Back\slash"

inherit "/lpc/preprocessor/fixtures/sources";

void test_pragmas_hold_to_the_end_of_their_file() {
    expect(messages_of("#pragma no_strict_types\nf() {}\n"), "");
    expect_contains(messages_of("f() {}\n"), "1: ");
    expect_contains(messages_of("#pragma no_strict_types\n#pragma strict_types\nf() {}\n"), "3: ");
    expect(messages_of("#warn\n#pragma warnings\n#warn why\n#pragma no_warnings\n#warn"), "3: Warning: warn\n\n");
    expect(messages_of("#pragma warnings\n#pragma optimize\n#pragma save_types\n#pragma no_such\n#breakpoint"),
           "4: Warning: Unknown #pragma, ignored.\n");
}

void test_error_context() {
    // The context is what follows the last token read, cut at the newline and at 20 characters:
    // the second row keeps the comma and 19 of its digits.
    foreach (string source, string message in ([
        "int 1 + 2;\nint b;" : "syntax error before  + 2;\n",
        "int 1,23456789012345678901234" : "syntax error before ,2345678901234567890\n",
        "int 1\n" : "syntax error before the end of line\n",
        "int 1" : "syntax error before the end of file\n",
        "int a" : "syntax error at the end of the file\n",
    ])) {
        expect(messages_of("#pragma show_error_context\n" + source), "2: " + message, source);
    }
}

// A directive has read its line, newline and all, when it speaks: so the text is the next line's.
void test_error_context_of_directives() {
    // A harmless declaration, so it can turn up only as context and adds no message of its own.
    string next = "int next_line;\n";

    foreach (string *row in ({
        ({ "#error\n" + next, "3: error before int next_line;\n" }),
        ({ "#warn\n" + next, "3: Warning: warn before int next_line;\n" }),
        ({ "#frobnicate\n" + next, "3: Unrecognised # directive before int next_line;\n" }),
        ({ "#pragma frobnicate\n" + next, "3: Warning: Unknown #pragma, ignored. before int next_line;\n" }),
        ({ "#define A 1\n#define A 2\n" + next, "4: Warning: redefinition of #define A before int next_line;\n" }),
        ({ "#define A 1\n#define A 2 \\\n + 3\n" + next, "5: Warning: redefinition of #define A before int next_line;\n" }),
        ({ "#define F(a b) a\n" + next, "3: Missing ',' in #define parameter list before int next_line;\n" }),
        ({ "#define __SAVE_EXTENSION__ 1\n" + next, "3: Illegal to redefine predefined value. before int next_line;\n" }),
        ({ "#undef __SAVE_EXTENSION__\n" + next, "3: Illegal to #undef a predefined value. before int next_line;\n" }),
        ({ "#endif\n" + next, "3: Unexpected #endif before int next_line;\n" }),
        ({ "#include <none.h>\n" + next, "3: Cannot #include none.h before int next_line;\n" }),
        ({ "#include none.h\n" + next, "3: Missing leading \" or < in #include before int next_line;\n" }),
        ({ "#error\n   \n" + next, "3: error before    \n" }),
        ({ "#error\n\n" + next, "3: error before the end of line\n" }),
        ({ "#error\n", "3: error before the end of file\n" }),
        ({ "#error", "3: error before the end of file\n" }),
        ({ "#include <none.h>", "3: Cannot #include none.h before the end of file\n" }),
        // An expression is read in front of the newline, which ends it.
        ({ "#if 1 2\n" + next, "3: Condition too complex in #if before 2\n" }),
        ({ "#if (1\n" + next + "#endif\n", "3: bracket not paired in #if before the end of line\n" }),
        ({ "#if 0\n#error\n#frobnicate\n#elif 1 2\n" + next, "6: Condition too complex in #elif before 2\n" }),
        ({ "#if 0\n" + next, "4: Unexpected end of file while looking for #endif at the end of the file\n" }),
    })) {
        expect(messages_of("#pragma show_error_context\n#pragma warnings\n" + row[0]), row[1], row[0]);
    }
}

void test_echo() {
    // The percent sign must come through as plain text. Spaces before the text go, as does the
    // comment, but the space in front of the comment stays.
    expect(log_of((: messages_of("#echo  100%s sure // not this\n") :)), "100%s sure \n");
}

void test_predefined_macros() {
    // The setting holds quotes and a backslash, which have to be escaped when it is made into a
    // string macro, or the quote would end the literal.
    expect(MUD_NAME, "The \"Back\\slash\"");
    expect(__VERSION__[0..5], "Varlo ");
    expect(({ __ARCH__, __SAVE_EXTENSION__, __CONFIG_FILE_DIR__ }), ({ "Linux", ".o", "./" }));
    expect(({ __CFG_MAX_CALL_DEPTH__, __HEARTBEAT_INTERVAL__, __SMALL_STRING_SIZE__ }), ({ 75, 1000000, 100 }));
    expect_true(stringp(__COMPILER__) && stringp(__OPTIMIZATION__));
    // There are no commas here, so this is an empty array only if each of these names is defined
    // and expands to nothing.
    expect(({ VARLO HAS_PRINTF HAS_RUSAGE HAS_DEBUG_LEVEL __PACKAGE_PARSER__ __NO_WIZARDS__ }), ({}));
}

void test_a_file_name_cannot_become_code() {
    expect(({ __FILE__, __DIR__ }), ({ "/lpc/preprocessor/pragmas.c", "/lpc/preprocessor/" }));
    // Pasted in raw, this name would close its string and add 1. It must come back whole, newline
    // included, with .c after it.
    expect(build("string f() { return __FILE__; }", "/tmp/a\"+1+\"\\\nb")->f(), "/tmp/a\"+1+\"\\\nb.c");
    expect(build("string f() { return __DIR__; }", "/top")->f(), "/");
}
