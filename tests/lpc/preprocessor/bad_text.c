// Whatever bytes a source holds, the result is a message or a program.

inherit "/lpc/preprocessor/fixtures/sources";

void test_messages() {
    string half = repeat_string("x", 512);

    expect_refused(({
        ({ "int a;\n #define M\n", "2: Illegal character (hex 23) '#'" }),
        ({ "#define M #\nM error\n", "2: Illegal character (hex 23) '#'" }),
        ({ "float a = .5;", "1: Illegal character (hex 2e) '.'" }),
        ({ "int a;\n\377 int b;", "2: Illegal character (hex ff) '\377'" }),
        ({ "int a;\nasm int b;", "2: syntax error" }),
        ({ "#\n", "1: Unrecognised # directive" }),
        ({ "#error why\n", "1: error" }),
        ({ "int a = 'ab';", "1: Illegal character constant" }),
        ({ "int a = '\\", "1: Illegal character constant" }),
        ({ "string a = \"x\n\\", "2: End of file in string" }),
        ({ "string a = \"" + half + "\\\n" + half[1..] + "\";", "2: String too long" }),
        ({ "/*/\n*", "2: End of file in a comment" }),
        ({ "int\n" + half + half[4..] + ";", "2: Line too long" }),
        ({ "int a =\n" + repeat_string("0", 1020) + ";", "2: Line too long" }),
        ({ "\n#echo " + half + half[9..], "2: Line too long" }),
        ({ "int a;\n\n" + repeat_string(" ", 2048) + "\n", "3: Line too long." }),
        ({ "/*\n" + repeat_string(" ", 2048) + "*/", "2: Line too long." }),
        ({ "int a = $1;", "1: $var illegal outside of function pointer." }),
        ({ "mixed a = function() { return $1; };", "1: $var illegal inside anonymous function pointer." }),
        ({ "mixed a = (: $0 :);", "1: In function parameter $num, num must be >= 1." }),
        ({ "mixed a = (: $256 :);", "1: only 256 parameters allowed." }),
        ({ "mixed a = (: $4294967297 :);", "1: only 256 parameters allowed." }),
        ({ "mixed a = " + repeat_string("(: ", 12) + "$1" + repeat_string(" :)", 12) + ";",
           "1: Function pointers nested too deep." }),
    }));
}

void test_a_nul_does_not_end_the_file() {
    write_file("/tmp/nul.c", "// .\nint a; . int b;\n", 1);
    write_buffer("/tmp/nul.c", 3, allocate_buffer(1));
    write_buffer("/tmp/nul.c", 12, allocate_buffer(1));
    expect_true(catch(load_object("/tmp/nul")));
    expect_contains(master()->take_compile_log(), "line 2: Illegal character (hex 00)");
}

// Each of these ends in the middle of something else. The heap audit and the sanitizers judge them.
void test_every_beginning_of_a_file() {
    string source = @SOURCE
#include "/lpc/preprocessor/fixtures/everywhere.h"
#define F(a, b) a ## b /* c */ + \
    #a // d
#if defined(F) && (0x1 ? 2 : 3)
mixed x1, x2 = F(x, 1) + x##1 + "\x41\
" + '\101' + 1.5;
#else
#endif
mixed y = ({ (: sizeof :), (: $1 + $(2) :), @@A
a
A, @B
b
B });
SOURCE;

    for (int length = 1; length < sizeof(source); length++) messages_of(source[0..length - 1]);
    expect(messages_of(source), "");
}
