// The exact code of each construct, which LPC code can see and is charged for.
inherit "/test";

#define PUSH 2
#define EFUN2 5
#define EFUNV 7
#define SHORT_INT 8
#define NUMBER 9
#define REAL 10
#define BYTE 11
#define NBYTE 12
#define CONST0 15
#define CONST1 16
#define AGGREGATE 17
#define BREAK_POINT 19
#define WHEN_ZERO 20
#define WHEN_NON_ZERO 21
#define BRANCH 22
#define BACK_WHEN_ZERO 23
#define BACK_WHEN_NON_ZERO 24
#define BACK 25
#define BRANCH_NE 26
#define BRANCH_LE 28
#define BACK_LT 30
#define FOREACH 31
#define NEXT_FOREACH 32
#define EXIT_FOREACH 33
#define COND_LOCAL 34
#define COND_NUMBER 35
#define LOOP_INCR 36
#define WHILE_DEC 37
#define OR_ELSE 38
#define CATCH 40
#define END_CATCH 41
#define SWITCH 44
#define CALL 45
#define RETURN 47
#define RETURN_ZERO 48
#define LESS 52
#define TRANSFER 61
#define LOCAL 64
#define GLOBAL 68
#define SET_LOCAL 99
#define ADD 100
#define POINTER 113
#define SPREAD 119

// Of a function with the locals a and b, beside a global g.
private int *code_of(string pragma, string body) {
    string bytes, ignored;
    int *code = ({});

    // The line end keeps the directive apart from the code, and f() is the program's one named
    // function.
    dump_prog(build(pragma + "\nmixed g; varargs mixed f(mixed a, mixed b) {\n" + body + "}"), 0, "/tmp/dump");
    sscanf(read_file("/tmp/dump"), "%sPROGRAM:%sFUNCTIONS:", ignored, bytes);
    foreach (string word in explode(replace_string(bytes, "\n", " "), " ")) {
        // Each row of the dump starts with an offset such as 0000:, which is no part of the code.
        if (word != "" && word[<1] != ':') code += ({ to_int(word) });
    }
    return code;
}

private varargs void expect_code(mapping rows, string pragma) {
    foreach (string body, int *code in rows) expect(code_of(pragma || "", body), code, body);
}

// Operands have the high byte first: 300 is 1, 44, and -300 is 65536 - 300 = 0xFED4. In a PUSH run
// one byte holds kind and number: 0x40 plus a small constant, 0x80 plus a global, 0xC0 plus a
// local, or a bare string slot. 64 does not fit beside the kind, so it becomes a BYTE.
void test_constants_and_runs_of_pushes() {
    expect_code(([
        "return 1;": ({ CONST1, RETURN }),
        "return 300;": ({ SHORT_INT, 1, 44, RETURN }),
        "return 100000;": ({ NUMBER, 0, 1, 0x86, 0xA0, RETURN }),
        "return -5;": ({ NBYTE, 5, RETURN }),
        "return -300;": ({ SHORT_INT, 0xFE, 0xD4, RETURN }),
        "return 1.5;": ({ REAL, 0x3F, 0xC0, 0, 0, RETURN }),
        "a = ({ 0, 1, \"s\", g, b });":
            ({ PUSH, 5, 0x40, 0x41, 1, 0x80, 0xC1, AGGREGATE, 0, 5, SET_LOCAL, 0, BREAK_POINT, RETURN_ZERO }),
        "return ({ 2, 64, 0 });": ({ BYTE, 2, BYTE, 64, CONST0, AGGREGATE, 0, 3, RETURN }),
    ]));
    // The count of a run is one byte, so the last of the 256 reads has to follow as a LOCAL.
    expect(code_of("", "return ({" + repeat_string("a,", 256) + "});"),
           ({ PUSH, 255 }) + map(allocate(255), (: 0xC0 :)) + ({ LOCAL, 0, AGGREGATE, 1, 0, RETURN }));
}

// CONST0 before POINTER stands for no bound values. The bound $(b) takes slot 0 of the inline code
// and moves $1 to slot 1, and the 0, 6 is the length of that code, its RETURN included.
void test_calls_and_pointers() {
    expect_code(([
        "return f(a..., b);": ({ PUSH, 2, 0xC0, 0xC1, SPREAD, 1, CALL, 0, 0, 2, RETURN }),
        "return (: f :);": ({ CONST0, POINTER, 2, 0, 0, RETURN }),
        "return (: $1 + $(b) :);":
            ({ LOCAL, 1, AGGREGATE, 0, 1, POINTER, 5, 1, 0, 6, PUSH, 2, 0xC1, 0xC0, ADD, RETURN, RETURN }),
        "return function(int c) { int d; return g; };": ({ POINTER, 0x48, 1, 1, 0, 3, GLOBAL, 0, RETURN, RETURN }),
    ]));
    expect(code_of("", "return explode(a, b);")[4], EFUN2);
    expect(code_of("", "return sprintf(a);")[2..3], ({ EFUNV, 1 }));
}

// An offset counts from its own first byte: BRANCH_NE at 4 has it at 5, and 5 + 7 = 12 is the
// else. Branches test the opposite of the condition, to skip the body; !(a < b) has no such
// instruction and compares with LESS first.
void test_conditions() {
    expect_code(([
        "if (a == b) return 1; else return;":
            ({ PUSH, 2, 0xC0, 0xC1, BRANCH_NE, 0, 7, CONST1, RETURN, BRANCH, 0, 3, RETURN_ZERO, RETURN_ZERO }),
        "if (!(a <= b)) return;": ({ PUSH, 2, 0xC0, 0xC1, BRANCH_LE, 0, 3, RETURN_ZERO, RETURN_ZERO }),
        "if (!(a < b)) return;": ({ PUSH, 2, 0xC0, 0xC1, LESS, WHEN_NON_ZERO, 0, 3, RETURN_ZERO, RETURN_ZERO }),
        "return ({ a ? 2 : 3, 4 });":
            ({ LOCAL, 0, WHEN_ZERO, 0, 7, BYTE, 2, BRANCH, 0, 4, BYTE, 3, BYTE, 4, AGGREGATE, 0, 2, RETURN }),
        "return a || b || g;": ({ LOCAL, 0, OR_ELSE, 0, 9, LOCAL, 1, OR_ELSE, 0, 4, GLOBAL, 0, RETURN }),
        "return catch(a = 1);": ({ CATCH, 0, 6, CONST1, SET_LOCAL, 0, END_CATCH, RETURN }),
    ]));
}

// Backward offsets are subtracted from the same place: in the for loop the offset at 8 leads back
// by 5 to LOOP_INCR at 3. A return within foreach must run EXIT_FOREACH first.
void test_loops() {
    expect_code(([
        "while (32) break;": ({ BRANCH, 0, 5, BACK, 0, 4, RETURN_ZERO }),
        "while (0) return;": ({ BRANCH, 0, 3, RETURN_ZERO, RETURN_ZERO }),
        "do continue; while (a != 0);": ({ BRANCH, 0, 2, LOCAL, 0, BACK_WHEN_NON_ZERO, 0, 6, RETURN_ZERO }),
        "while (!a);": ({ BRANCH, 0, 2, LOCAL, 0, BACK_WHEN_ZERO, 0, 3, RETURN_ZERO }),
        "while (g < a);": ({ BRANCH, 0, 2, PUSH, 2, 0x80, 0xC0, BACK_LT, 0, 5, RETURN_ZERO }),
        "while (b--);": ({ BRANCH, 0, 2, WHILE_DEC, 1, 0, 2, RETURN_ZERO }),
        "for (; a < b; a++);": ({ BRANCH, 0, 4, LOOP_INCR, 0, COND_LOCAL, 0, 1, 0, 5, RETURN_ZERO }),
        "while (a < 9);": ({ BRANCH, 0, 2, COND_NUMBER, 0, 0, 0, 0, 9, 0, 6, RETURN_ZERO }),
        "foreach (g, b in a) return;":
            ({ LOCAL, 0, FOREACH, 9, 0, 1, BRANCH, 0, 4, EXIT_FOREACH, RETURN_ZERO, NEXT_FOREACH, 0, 3, RETURN_ZERO }),
    ]));
}

// The offsets count from the type byte at 3. Neighbours such as 3 and 4 need just a table of
// offsets, closed by the lowest value; the other switches get sorted pairs of value and offset,
// where offset 1 marks the start of a range. The string in slot 1 has key 2, which leaves 0 to
// case 0.
void test_switch_tables() {
    expect_code(([
        "switch (a) { case 4: return; default: case 3: }":
            ({ LOCAL, 0, SWITCH, 0xFE, 0, 11, 0, 19, 0, 8, RETURN_ZERO, BRANCH, 0, 10,
               0, 8, 0, 7, 0, 0, 0, 3, RETURN_ZERO }),
        "switch (a) { case 9: case 1..2: break; }":
            ({ LOCAL, 0, SWITCH, 0xF1, 0, 13, 0, 31, 0, 10, BRANCH, 0, 23, BRANCH, 0, 20,
               0, 0, 0, 1, 0, 1, 0, 0, 0, 2, 0, 7, 0, 0, 0, 9, 0, 7, RETURN_ZERO }),
        "switch (a) { case \"s\": case 0: }":
            ({ LOCAL, 0, SWITCH, 0x1F, 0, 10, 0, 22, 0, 7, BRANCH, 0, 14,
               0, 0, 0, 0, 0, 7, 0, 0, 0, 2, 0, 7, RETURN_ZERO }),
    ]));
}

// The first a can be moved out because the assignment fills it again before the return. Reads in
// the body of an if or in inline code stay LOCAL.
void test_last_reads_are_moved_out_under_the_pragma() {
    expect_code(([
        "a = a + b; return a;": ({ TRANSFER, 0, TRANSFER, 1, ADD, SET_LOCAL, 0, BREAK_POINT, TRANSFER, 0, RETURN }),
        "if (a) return b;": ({ TRANSFER, 0, WHEN_ZERO, 0, 5, LOCAL, 1, RETURN, RETURN_ZERO }),
        "return a || b;": ({ TRANSFER, 0, OR_ELSE, 0, 4, TRANSFER, 1, RETURN }),
        "return (: $1 :);": ({ CONST0, POINTER, 5, 1, 0, 3, LOCAL, 0, RETURN, RETURN }),
    ]), "#pragma optimize");
}
