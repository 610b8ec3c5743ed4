/* Checks how values are classified and converted, through typeof(), sizeof(), the type predicates,
   functionp(), to_int() and to_float(). Inputs sit beside their expected results in tables, and a
   loop or map() runs each table. */
inherit "/test";

class pair { int a, b; }

void test_each_kind_has_one_name_and_one_predicate() {
    /* A row is a value, its type name, its predicate and its size, which is 0 for kinds without
       elements. functionp() returns flags, so !! brings it down to 1. */
    mixed *rows = ({
        ({ 5, "int", (: intp :), 0 }),
        ({ 1.5, "float", (: floatp :), 0 }),
        ({ "abc", "string", (: stringp :), 3 }),
        ({ ({ 1 }), "array", (: arrayp :), 1 }),
        ({ ([ 1: 2, 3: 4 ]), "mapping", (: mapp :), 2 }),
        ({ this_object(), "object", (: objectp :), 0 }),
        ({ (: 1 :), "function", (: !!functionp($1) :), 0 }),
        ({ allocate_buffer(7), "buffer", (: bufferp :), 7 }),
        ({ new(class pair), "class", (: classp :), 2 }),
    });

    foreach (mixed *row in rows) {
        expect(typeof(row[0]), row[1]);
        expect(sizeof(row[0]), row[3], row[1]);
        /* Arrays compare by identity, so row == other is 1 for the row itself alone. Nine rows
           give 81 checks, in which a predicate must also refuse the eight other kinds. */
        foreach (mixed *other in rows) expect(evaluate(row[2], other[0]), row == other, row[1]);
    }
}

void test_only_a_missing_zero_is_undefined() {
    mapping m = ([]);

    /* A missing key reads as an undefined zero, but subtracting 1 from it gives an ordinary -1. */
    expect(({ undefinedp(m[1]), nullp(m[1]), undefinedp(0), undefinedp(m[1] - 1) }), ({ 1, 1, 0, 0 }));
}

void test_functionp_tells_kind_arguments_and_owner() {
    object ob = build("function f() { return (: sizeof :); }");
    function orphan = ob->f();

    /* Destroying the owner first is what makes the last result 0x23; a pointer to an efun with a
       live owner and a bound argument gives 0x13. */
    destruct(ob);
    expect(functionp((: same :)), 0x42);
    expect(functionp((: explode, "a" :)), 0x13);
    expect(functionp((: simul_double :)), 4);
    expect(functionp((: $1 :)), 5);
    expect(functionp(orphan), 0x23);
}

void test_conversions() {
    buffer four = allocate_buffer(4);

    write_buffer(four, 0, 0x01020304);
    foreach (mixed *row in ({
        ({ "12abc", 12 }), ({ "  -7", -7 }), ({ "", 0 }), ({ "99999999999", 2147483647 }),
        ({ 3.9, 3 }), ({ -3.9, -3 }), ({ to_float("1e20"), 2147483647 }),
        ({ to_float("-1e20"), -2147483647 - 1 }), ({ to_float("nan"), 2147483647 }),
        ({ four, 0x01020304 }), ({ four[0..2], 0 }),
    })) {
        /* Numbers beyond 32 bits stop at the nearest limit, so 1e20 gives 2147483647. A buffer
           converts when it has four bytes; three give 0. */
        expect(to_int(row[0]), row[1], row[0]);
    }
    expect(map(({ "abc", "-", " ", "" }), (: undefinedp(to_int($1)) :)), ({ 1, 1, 1, 0 }));
    expect(map(({ 3, 2.5, " 1.5e2x", "none" }), (: to_float :)), ({ 3.0, 2.5, 150.0, 0.0 }));
}
