// Checks the math efuns against known values and domain errors, random() for its range, and the
// matrix efuns for where they put their results. Reals are compared exactly where they come out
// exact, and otherwise as whole thousandths through rounded().
inherit "/test";

// To the nearest thousandth.
int *rounded(float *reals) {
    // Adding a half before floor() rounds to nearest for both signs: sin(1.0) becomes 841.97 and
    // then 841, and -1000.0 becomes -999.5 and then -1000.
    return map(reals, (: to_int(floor($1 * 1000.0 + 0.5)) :));
}

void test_functions() {
    expect(rounded(({ sin(1.0), cos(1.0), tan(1.0), asin(1.0), acos(0.5), atan(1.0), exp(1.0), log(2.0) })),
           ({ 841, 540, 1557, 1571, 1047, 785, 2718, 693 }));
    expect(({ sqrt(9), log10(1000.0), floor(-1.5), ceil(-1.5), pow(2.0, 10.0) }), ({ 3.0, 3.0, -2.0, -1.0, 1024.0 }));
    expect_error((: asin(1.5) :), "math: asin(x) with (x > 1.0)\n");
    expect_error((: acos(-1.5) :), "math: acos(x) with (x < -1.0)\n");
    expect_error((: sqrt(-1.0) :), "math: sqrt(x) with (x < 0.0)\n");
    expect_error((: log10(0.0) :), "math: log10(x) with (x <= 0.0)\n");
}

void test_random_covers_its_range_and_no_more() {
    // The keys are the distinct numbers drawn; with 500 draws from three, a missing one is all but
    // impossible.
    expect(sort_array(keys(unique_mapping(allocate(500), (: random(3) :))), 1), ({ 0, 1, 2 }));
    expect(({ random(0), random(-5) }), ({ 0, 0 }));
}

void test_matrices() {
    float *matrix = id_matrix();

    // The result is dropped because the efuns change the matrix in place. The moves add up to 2,
    // 2, 3, and scaling by 2, 3, 4 gives the 4, 6, 12 found at index 12.
    scale(translate(translate(matrix, 1.0, 2.0, 3.0), 1.0, 0.0, 0.0), 2.0, 3.0, 4.0);
    expect(matrix[12..15], ({ 4.0, 6.0, 12.0, 1.0 }));
    expect(rounded(rotate_x(id_matrix(), 90.0))[5..10], ({ 0, 1000, 0, 0, -1000, 0 }));
    expect(rounded(rotate_y(id_matrix(), 90.0))[0..8], ({ 0, 0, -1000, 0, 0, 1000, 0, 0, 1000 }));
    expect(rounded(rotate_z(id_matrix(), 90.0))[0..5], ({ 0, 1000, 0, 0, -1000, 0 }));
    expect(rounded(lookat_rotate(translate(id_matrix(), 1.0, 2.0, 3.0), 1.0, 7.0, 3.0)),
           ({ 1000, 0, 0, 0, 0, 0, 1000, 0, 0, -1000, 0, 0, 1000, -3000, 2000, 1000 }));
    expect_error((: rotate_x(id_matrix()[0..14], 1.0) :), "Bad Argument 1 to rotate_x()\n");
    // Sixteen elements are enough, but allocate() fills them with integers, not reals.
    expect_error((: scale(allocate(16), 1.0, 1.0, 1.0) :), "Bad Argument 1 to scale()\n");
}
