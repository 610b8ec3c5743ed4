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
    foreach (string source, string message in ([
        "int 1 + 2;\nint b;" : "syntax error before  + 2;\n",
        "int 1,23456789012345678901234" : "syntax error before ,2345678901234567890\n",
        "int 1\n" : "syntax error before the end of line\n",
        "int 1" : "syntax error before the end of file\n",
        "int a" : "syntax error at the end of the file\n",
        "#error\n" : "error before the end of line\n",
    ])) {
        expect(messages_of("#pragma show_error_context\n" + source), "2: " + message, source);
    }
}

void test_echo() {
    expect(log_of((: messages_of("#echo  100%s sure // not this\n") :)), "100%s sure \n");
}

void test_predefined_macros() {
    expect(MUD_NAME, "The \"Back\\slash\"");
    expect(__VERSION__[0..5], "Varlo ");
    expect(({ __ARCH__, __SAVE_EXTENSION__, __CONFIG_FILE_DIR__ }), ({ "Linux", ".o", "./" }));
    expect(({ __CFG_MAX_CALL_DEPTH__, __HEARTBEAT_INTERVAL__, __SMALL_STRING_SIZE__ }), ({ 75, 1000000, 100 }));
    expect_true(stringp(__COMPILER__) && stringp(__OPTIMIZATION__));
    expect(({ VARLO HAS_PRINTF HAS_RUSAGE HAS_DEBUG_LEVEL __PACKAGE_PARSER__ __NO_WIZARDS__ }), ({}));
}

void test_a_file_name_cannot_become_code() {
    expect(({ __FILE__, __DIR__ }), ({ "/lpc/preprocessor/pragmas.c", "/lpc/preprocessor/" }));
    expect(build("string f() { return __FILE__; }", "/tmp/a\"+1+\"\\\nb")->f(), "/tmp/a\"+1+\"\\\nb.c");
    expect(build("string f() { return __DIR__; }", "/top")->f(), "/");
}
