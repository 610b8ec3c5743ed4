// The operators -, & and | on arrays.
inherit "/test";

// Duplicates matter: the union keeps the left operand as it is and appends, in sorted order, what
// only the right one has. In the first row that adds 4, 5, 5 to 3, 1, 2, 2.
void test_each_operator() {
    // The operands, and then their difference, intersection and union.
    foreach (mixed *row in ({
        ({ ({ 3, 1, 2, 2 }), ({ 5, 2, 3, 2, 5, 4 }), ({ 1 }), ({ 2, 2, 3 }), ({ 3, 1, 2, 2, 4, 5, 5 }) }),
        ({ ({ 1, 1 }), ({ 1 }), ({}), ({ 1 }), ({ 1, 1 }) }),
        ({ ({}), ({ 2, 1 }), ({}), ({}), ({ 2, 1 }) }),
        ({ ({ 2, 1 }), ({}), ({ 2, 1 }), ({}), ({ 2, 1 }) }),
        ({ ({ 0 }), ({ 2000000000, -2000000000 }), ({ 0 }), ({}), ({ 0, -2000000000, 2000000000 }) }),
        ({ ({ 0 }), ({ 1.0, 0.0, -2.0, -1.0 }), ({ 0 }), ({}), ({ 0, -1.0, -2.0, 0.0, 1.0 }) }),
        ({ ({ "a" + random(1), "b" + random(1) }), ({ "a" + random(1) }), ({ "b0" }), ({ "a0" }), ({ "a0", "b0" }) }),
    })) {
        mixed *a = row[0], *b = row[1];
        // The saved text shows afterwards whether an operator changed an operand that the row
        // still holds.
        string before = save_variable(row);

        expect(({ a - b, a & b, a | b }), row[2..], row);
        // Operands that nobody else holds are worked on in place.
        expect(({ a[0..] - b[0..], a[0..] & b[0..], a[0..] | b[0..] }), row[2..], row);
        expect(save_variable(row), before);
    }
}

void test_an_array_with_itself() {
    mixed *a = ({ "b" + random(1), ({}), "b0" });

    a &= a;
    expect(sizeof(a), 3);
    a |= a;
    expect(sizeof(a), 3);
    a -= a;
    expect_true(a == ({}));
}

void test_an_empty_intersection_is_an_array_of_its_own() {
    int *one = ({ 1 });

    // Arrays compare by identity here, so this tells a new empty array from the shared one that
    // ({}) gives.
    expect_true((one & ({ 2 })) != ({}));
}

void test_a_destructed_object_is_zero() {
    object gone = build("");
    mixed *a = ({ gone, 1 }), *b = ({ gone }), *c = ({ gone });

    // Destructed only now, so that the arrays hold a stale reference and not a plain 0.
    destruct(gone);
    expect(a - ({ 0 }), ({ 1 }));
    expect(({ 0, 1 }) - b, ({ 1 }));
    expect(({ 0 }) & c, ({ 0 }));
}
