// setting: maximum array size : 5
inherit "/test";

// One delimiter at the start and one at the end are dropped, and each further one there yields an
// empty string: "a,," gives "a" and "". Delimiters of several characters are matched from the
// left, so "xaaa" split at "aa" leaves "a".
void test_explode() {
    foreach (mixed *row in ({
        ({ "a,,b", ",", ({ "a", "", "b" }) }),
        ({ ",,a", ",", ({ "", "a" }) }),
        ({ "a,", ",", ({ "a" }) }),
        ({ "a,,", ",", ({ "a", "" }) }),
        ({ ",", ",", ({}) }),
    })) expect(explode(row[0], row[1]), row[2], row);
    foreach (mixed *row in ({
        ({ "", "", ({}) }),
        ({ "ab", "", ({ "a", "b" }) }),
        ({ "abxab", "ab", ({ "x" }) }),
        ({ "xabab", "ab", ({ "x", "" }) }),
        ({ "xaaa", "aa", ({ "x", "a" }) }),
    })) expect(explode(row[0], row[1]), row[2], row);
}

void test_explode_at_the_array_limit() {
    foreach (string *row in ({
        ({ "abcdefg", "", "e" }),
        ({ "a,b,c,d,e,f,g", ",", "e,f,g" }),
        ({ "a,b,c,d,e,f,g,", ",", "e" }),
        ({ "a--b--c--d--e--f", "--", "e--f" }),
        ({ "a--b--c--d--e--", "--", "e--" }),
    })) expect(explode(row[0], row[1]), ({ "a", "b", "c", "d", row[2] }), row);
}

void test_implode() {
    // Numbers are skipped together with their separator, but an empty string counts as an element,
    // so two separators meet between "a" and "b".
    expect(implode(({ 1, "a", 2, "", "b" }), "--"), "a----b");
    expect(implode(({ 1 }), "-"), "");
}

void test_operators_leave_shared_operands_alone() {
    mixed *a = ({ "a" + 1, ({ 2 }) });
    mixed *b = a;

    b += b;
    expect(b, ({ "a1", ({ 2 }), "a1", ({ 2 }) }));
    b = b[1..2];
    expect(b, ({ ({ 2 }), "a1" }));
    b += b;
    // The range is clipped to the four elements that exist and yields only the last one.
    expect(b[3..9] + a[1..], ({ "a1", ({ 2 }) }));
    expect(a, ({ "a1", ({ 2 }) }));
    foreach (mixed *copy in ({ a + ({}), ({}) + a, a - ({}), a | a, a[0..] })) {
        expect(copy, a);
        // Arrays compare by identity here, so each result must be a new array although its
        // contents are equal.
        expect_true(copy != a);
    }
}

void test_the_size_limit() {
    int *three = ({ 1, 2, 3 });

    expect(sizeof(three + three[1..]), 5);
    expect_error((: allocate(6) :), "Illegal array size.\n");
    expect_error((: allocate(-1) :), "Illegal array size.\n");
    expect_error((: $(three) + $(three) :), "result of array addition is greater than maximum array size.\n");
    // The union is refused by the sum of both sizes, 6, although only three different elements
    // would remain. In the same way three matches need 6 elements in regexp() with indexes, and 7
    // in reg_assoc() with the text around them.
    expect_error((: $(three) | ({ 1, 2, 3 }) :), "result of array union could be greater than maximum array size.\n");
    expect_error((: keys(([ 1: 1, 2: 2, 3: 3, 4: 4, 5: 5, 6: 6 ])) :), "Illegal array size.\n");
    expect_error((: regexp(({ "a", "a", "a" }), "a", 1) :), "Illegal array size.\n");
    expect_error((: reg_assoc("aaa", ({ "a" }), ({ 1 })) :), "Illegal array size.\n");
}

void test_the_sort_compares_in_a_fixed_order() {
    mapping seen = ([ "pairs": "" ]);

    expect(sort_array(({ 3, 5, 4, 1, 2 }), function(int a, int b, mapping seen) {
        // The empty string in the middle turns the sum into text, so 5 and 4 are noted as "54" and
        // not as 9.
        seen["pairs"] += a + "" + b + " ";
        return a - b;
    }, seen), ({ 1, 2, 3, 4, 5 }));
    expect(seen["pairs"], "54 34 14 24 23 13 21 ");
    // Equal elements do not keep their order, so this result also pins down the steps of the sort.
    expect(sort_array(({ 1, 2, 3, 4, 5 }), (: 0 :)), ({ 3, 1, 4, 2, 5 }));
}
