/* Compares the nested arrays that __TREE__ gives for an expression or a block with arrays written
   out by hand. A node is an array that starts with its kind, followed by its operator or operands,
   which may be nodes themselves. The code inside __TREE__ is described and not executed. */
inherit "/test";

/* The number is the slot of the local in order of declaration, so x is 0 and y is 1. */
#define LOCAL(n) ({ "opcode_1", "local", n })
#define NUMBER(n) ({ "number", n })

void test_expressions() {
    mixed x, y;

    expect(__TREE__ (0), NUMBER(0));
    expect(__TREE__ (1.5), ({ "real", 1.5 }));
    expect(__TREE__ (x + 1), ({ "binary op", "+", LOCAL(0), NUMBER(1) }));
    expect(__TREE__ (!y), ({ "unary op", "!", LOCAL(1) }));
    /* The condition comes last in this node, behind both branches. */
    expect(__TREE__ (x ? y : 2), ({ "if", LOCAL(1), NUMBER(2), LOCAL(0) }));
    expect(__TREE__ (x || y || 3),
           ({ "&& ||", "||", ({ "branch link", "||", LOCAL(0), LOCAL(1) }), NUMBER(3) }));
    expect(__TREE__ (x[1..2]),
           ({ "ternary op", "nn_range", NUMBER(1), ({ "binary op", "nn_range", NUMBER(2), LOCAL(0) }) }));
    expect(__TREE__ (({ x, 4 })), ({ "call", "aggregate", ({ LOCAL(0), NUMBER(4) }), 2 }));
    expect(__TREE__ (write(x)), ({ "efun", "write", ({ LOCAL(0) }) }));
    expect(__TREE__ (sscanf(x, x, y)),
           ({ "lvalue_efun", ({ "binary op_1", "sscanf", 1, LOCAL(0), LOCAL(0) }),
              ({ ({ "opcode_1", "local_lvalue", 1 }) }) }));
    expect(__TREE__ (function() {}), ({ "!GARBAGE!" }));
}

void test_statements_are_described_and_not_run() {
    expect(__TREE__ { for (;;) break; },
           ({ "two values", 0, ({ "loop", 1, ({ "control jump", 0 }), 0, 0 }) }));
    expect(__TREE__ { switch (1) { case 1: return; } },
           ({ "switch_direct", NUMBER(1), ({ "two values", ({ "case_number" }), ({ "return", 0 }) }) }));
    expect(__TREE__ {}, 0);
}
