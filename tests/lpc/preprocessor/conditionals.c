// #if and its kin.

inherit "/lpc/preprocessor/fixtures/sources";

void test_expressions() {
    string macros = "#define TWO 1 + 1\n#define SQUARE(x) ((x) * (x))\n#define SELF SELF\n";

    // Numbers are 32 bits wide and wrap: 4294967297 is 1, and a shift by 33 is a shift by 1. TWO
    // has no parentheses, so TWO * 2 is 1 + 1 * 2, or 3. A name that is no macro, or that expands
    // only to itself, counts as 0.
    foreach (string holds in ({
        "2 + 3 * 4 == 14 && (2 + 3) * 4 == 20",
        "10 - 3 - 2 == 5 && 7 / 2 == 3 && -7 % 4 == -3",
        "010 == 8 && 0x1f == 31 && 0XFFFFFFFF == -1 && 4294967297 == 1",
        "1 << 33 == 2 && -8 >> 1 == -4 && 1 << 1 + 1 == 4",
        "(6 & 3 | 8 ^ 9) == 3 && (2 || 0) == 1 && (2 && 3) == 1 || 0 && 0",
        "1 < 2 && 2 <= 2 && 3 > 2 && 3 >= 3 && 1 != 2 && 2 > 1 == 1",
        "~0 == -1 && !0 + 1 == 2 && +1 == - -1",
        "(1 ? 2 : 3) == 2 && (0 ? 2 : 3) == 3 && (1 ? 0 : 1 ? 4 : 5) == 5",
        "0x80000000 / -1 == 0x80000000 && 0x80000000 % -1 == 0 && 0x7FFFFFFF + 1 < 0",
        "NONE == 0 && SELF == 0 && TWO * 2 == 3 && SQUARE(TWO) == 4",
        "defined(TWO) && defined ( SQUARE ) && !defined(NONE) && !defined(sizeof)",
        "efun_defined(sizeof) && efun_defined(strlen) && !efun_defined(if) && !efun_defined(simul_double)",
        "1 /* && 0 */ // && 0",
        repeat_string("(", 500) + "1" + repeat_string(")", 500),
    })) {
        expect(messages_of(macros + "#if " + holds + "\n#error\n#endif"), "5: error\n\n", holds);
    }
}

void test_one_branch_is_compiled() {
    // N > 1 holds for 2 as well, so N as 2 shows that only the first true branch is compiled.
    // Without N the name counts as 0 and the #else gives 4.
    string chain = "#if N == 1\n1\n#elif N == 2\n2\n#elif N > 1\n3\n#else\n4\n#endif\n";

    // The newline before each directive puts its # at the start of a line. After a branch is
    // taken, a later #elif is not evaluated, so 1 / 0 does no harm there. Skipped text is searched
    // only for directives: the open quote and comment in it are ignored, and nested conditionals
    // are merely counted.
    expect_values(({
        ({ "#define N 1", "\n" + chain, 1 }),
        ({ "#define N 2", "\n" + chain, 2 }),
        ({ "#define N 3", "\n" + chain, 3 }),
        ({ "", "\n" + chain, 4 }),
        ({ "", "\n#if 1\n1\n#elif 1 / 0\n#else\n#else\n2\n#endif\n", 1 }),
        ({ "#define A", "\n#ifdef A B\n1\n#endif\n#ifndef A\n+ 2\n#endif\n#ifndef B\n+ 4\n#endif\n", 5 }),
        ({ "#define A\n#undef A", "\n#ifdef A\n1\n#else\n2\n#endif\n", 2 }),
        ({ "", "\n#if 0\n#ifdef A\n#else\n#elif\n#endif\n\"'/*\n #else\n#bad\n#  else\n1\n#endif\n", 1 }),
        ({ "", "\r\n#if 0\r\n1\r\n#else\r\n2\r\n#endif\r\n", 2 }),
    }));
}

// && does not spare its right side, so 0 && 1 / 0 is still a division by 0. In 09 the octal number
// ends before the 9, which is left over. A A A expands to 2700 characters, more than a condition
// may hold.
void test_bad_conditionals() {
    expect_refused(({
        ({ "#else", "1: Unexpected #endif" }),
        ({ "#endif", "1: Unexpected #endif" }),
        ({ "#elif 1", "1: Unexpected #elif" }),
        ({ "#ifdef", "1: Illegal # command" }),
        ({ "#if 1\n#if 1\n", "3: Missing #endif" }),
        ({ "#if 0\n#if 1\n#endif\n", "3: Unexpected end of file while looking for #endif" }),
        ({ "#if(1)\n", "1: Unrecognised # directive" }),
        ({ "#if 1 2\n", "1: Condition too complex in #if" }),
        ({ "#if 09\n", "1: Condition too complex in #if" }),
        ({ "#if 0\n#elif 1)\n", "2: Condition too complex in #elif" }),
        ({ "#define A " + repeat_string("!", 900) + "\n#if A A A 1", "2: Condition too complex in #if" }),
        ({ "#if\n", "1: missing expression in #if" }),
        ({ "#if 1 +", "1: missing expression in #if" }),
        ({ "#if 'a'\n", "1: illegal character in #if" }),
        ({ "#if * 2\n", "1: illegal unary operator in #if" }),
        ({ "#if 1 = 1\n", "1: illegal operator use in #if" }),
        ({ "#if 1 ~ 1\n", "1: illegal operator use in #if" }),
        ({ "#if 0 && 1 / 0\n", "1: division by 0 in #if" }),
        ({ "#if 1 % 0\n", "1: modulo by 0 in #if" }),
        ({ "#if (1\n#endif", "1: bracket not paired in #if" }),
        ({ "#if 1 ? 2\n#endif", "1: '?' without ':' in #if" }),
        ({ "#if defined M\n#endif", "1: Missing ( in defined" }),
        ({ "#if defined(M\n#endif", "1: Missing ) in defined" }),
    }));
}
