// What the grammar works out for itself, seen through __TREE__.
inherit "/test";

#define NUMBER(n) ({ "number", n })
#define REAL(r) ({ "real", r })
#define I ({ "opcode_1", "local", 0 })
#define X ({ "opcode_1", "local", 1 })
#define I_LVALUE ({ "opcode_1", "local_lvalue", 0 })
// Written as a difference because 2147483648 would not fit an int before the minus is applied.
#define LOWEST (-2147483647 - 1)

// __TREE__ makes f() return the parse tree of the code after it instead of running it. i is an int
// in slot 0 and x a mixed in slot 1.
mixed tree_of(string code) {
    return build("int g; mixed f(int i, mixed x) { return __TREE__ " + code + "; }")->f();
}

void expect_trees(mapping rows) {
    foreach (string code, mixed tree in rows) expect(tree_of("(" + code + ")"), tree, code);
}

// Folding must wrap as 32 bits do: 65536 * 65537 is 4294967296 + 65536 and leaves 65536, and a
// shift by 33 counts as one by 1. The lowest number has no positive counterpart, so dividing it by
// -1 gives it back.
void test_constants() {
    expect_trees(([
        "1 + 2 * 3 - 8 / 3": NUMBER(5),
        "2147483647 + 1": NUMBER(LOWEST),
        "65536 * 65537": NUMBER(65536),
        "-7 / 2": NUMBER(-3),
        "-7 % 2": NUMBER(-1),
        "(-2147483647 - 1) / -1": NUMBER(LOWEST),
        "(-2147483647 - 1) % -1": NUMBER(0),
        "1 << 33": NUMBER(2),
        "-8 >> 1": NUMBER(-4),
        "12 & 10 | 1 ^ 3": NUMBER(10),
        "!5 + !0 + ~1": NUMBER(-1),
        "1 + 0.5": REAL(1.5),
        "1 - 0.25": REAL(0.75),
        "0.5 - 2": REAL(-1.5),
        "3 * 0.5": REAL(1.5),
        "1 / 4.0": REAL(0.25),
        "-1.0 / 4": REAL(-0.25),
        // The file's name has slot 0, and the parts have given theirs up.
        "\"ab\" + \"cd\" + \"ab\"": ({ "string", 1 }),
    ]));
}

// i is known to be an int, so adding 0 drops out; x may be a string or an array, so x + 0 stays
// and 1 + x keeps its order. In 2 * x the order cannot matter, and the constant moves right.
void test_operators_with_one_constant() {
    expect_trees(([
        "0 + i": I,
        "i + 0": I,
        "x + 0": ({ "binary op", "+", X, NUMBER(0) }),
        "i - 0": ({ "binary op", "subtract", I, NUMBER(0) }),
        "0 - i": ({ "unary op", "-", I }),
        "1 + i": ({ "binary op", "+", I, NUMBER(1) }),
        "1 + x": ({ "binary op", "+", NUMBER(1), X }),
        "2 * x": ({ "binary op", "*", X, NUMBER(2) }),
        "5 & x": ({ "binary op", "&", X, NUMBER(5) }),
        "5 % x": ({ "binary op", "%", NUMBER(5), X }),
        "0 == x": ({ "unary op", "!", X }),
        "x[i..<1]": ({ "binary op", "ne_range", I, X }),
        "!x ? 1 : 2": ({ "if", NUMBER(2), NUMBER(1), X }),
    ]));
}

// catch() discards the value, so assignments take their (void) forms; -= has none and needs a pop.
// Of x[1..i--] just the decrement is left, and of -x[i] + !g nothing.
void test_unused_values() {
    foreach (string code, mixed tree in ([
        "i = x": ({ "unary op_1", "(void)assign_local", 0, X }),
        "g = x": ({ "binary op", "(void)assign", X, ({ "opcode_1", "global_lvalue", 0 }) }),
        "i += x": ({ "binary op", "(void)+=", X, I_LVALUE }),
        "i -= x": ({ "unary op", "pop", ({ "binary op", "-=", X, I_LVALUE }) }),
        "x[1..i--]": ({ "unary op", "dec(x)", I_LVALUE }),
        "-x[i] + !g": 0,
    ])) {
        expect(tree_of("(catch(" + code + "))"), ({ "catch", tree }), code);
    }
}

// while_dec tests the value from before the decrement, so --i cannot use it.
void test_loop_instructions() {
    foreach (string code, mixed test in ([
        "i < x": ({ "opcode_2", "loop_cond_local", 0, 1 }),
        "i < 1000": ({ "opcode_2", "loop_cond_number", 0, 1000 }),
        "i--": ({ "opcode_1", "while_dec", 0 }),
        "--i": ({ "unary op", "--x", I_LVALUE }),
    ])) {
        expect(tree_of("{ while (" + code + "); }"), ({ "loop", 1, 0, test, 0 }), code);
    }
    expect(tree_of("{ for (;; i++); }"),
           ({ "two values", 0, ({ "loop", 1, 0, 0, ({ "opcode_1", "loop_incr", 0 }) }) }));
}
