// Every operator on every kind, with operands that the compiler knows nothing about.
// setting: maximum string length : 1000
inherit "/test";

// Written as a subtraction because 2147483648 does not fit in an int.
#define MIN (-2147483647 - 1)
#define MAX 2147483647

class pair {
    mixed first;
    mixed second;
}

// Objects by the text of their expression, so that rows which share an expression share one
// compiled program.
private mapping compiled = ([]);

// The parameters are mixed, so the kinds of the operands are known only at run time. Assigning to
// a or b changes the parameters of f() and not the caller's variables, but a container changed in
// place is changed for the caller too.
private mixed run(string expression, mixed a, mixed b) {
    if (!compiled[expression]) {
        compiled[expression] = build("mixed f(mixed a, mixed b) { return " + expression + "; }");
    }
    return compiled[expression]->f(a, b);
}

// With no values it gives an empty buffer.
private buffer bytes(int *values...) {
    buffer result = allocate_buffer(sizeof(values));

    for (int i = 0; i < sizeof(values); i++) result[i] = values[i];
    return result;
}

// Each row is a, b, and the value of the expression.
private void check(string expression, mixed *rows...) {
    // The expression and the row go along as a label, to tell which case of a long list failed.
    foreach (mixed *row in rows) expect(run(expression, row[0], row[1]), row[2], ({ expression, row }));
}

// Each row is a, b, and the error.
private void check_errors(string expression, mixed *rows...) {
    foreach (mixed *row in rows) {
        // The call is wrapped in a functional so that the error is raised while expect_error()
        // evaluates it, and not while its arguments are prepared.
        expect_error((: run, expression, row[0], row[1] :), row[2], ({ expression, row }));
    }
}

// got is the value as the message prints it, so a string comes with its quotes.
private string bad(int argument, string operator, string expected, string got) {
    return "Bad argument " + argument + " to " + operator + "\nExpected: " + expected + " Got: " + got + ".\n";
}

void test_addition() {
    // MAX + 1 wraps to MIN. A float joins a string with six decimals, and on a key that both
    // mappings have, such as 3, the right side wins.
    check("a + b", ({ 2, 3, 5 }), ({ MAX, 1, MIN }), ({ 1.5, 2, 3.5 }), ({ 2, 1.5, 3.5 }),
          ({ 0.25, 0.5, 0.75 }), ({ "a", "b", "ab" }), ({ "a", 1, "a1" }), ({ 0, "a", "0a" }),
          ({ "x", 1.5, "x1.500000" }), ({ -0.5, "x", "-0.500000x" }),
          ({ ({ 1 }), ({ 2, 1 }), ({ 1, 2, 1 }) }), ({ ({}), ({}), ({}) }),
          ({ ([ 1: 2, 3: 4 ]), ([ 3: 5 ]), ([ 1: 2, 3: 5 ]) }), ({ bytes(1), bytes(0, 2), bytes(1, 0, 2) }));
    // a is read again after two concatenations, so neither may have grown the string of a in
    // place.
    check("({ a + b + b, a + a, a })", ({ "x", "y", ({ "xyy", "xx", "x" }) }));
    // The double spaces and the missing full stops belong to the expected texts.
    check_errors("a + b",
                 ({ this_object(), 1, "Bad type argument to +.  Had object and int.\n" }),
                 ({ 1, this_object(), "Bad type argument to +.  Had int and object.\n" }),
                 ({ "a", bytes(1), "Bad type argument to +. Had string and buffer.\n" }),
                 ({ ({}), 1.0, "Bad type argument to +. Had array and float\n" }),
                 ({ ([]), "a", "Bad type argument to +. Had mapping and string\n" }),
                 ({ 0, ({}), "Bad type argument to +. Had int and array\n" }),
                 ({ ({}), ([]), "Bad type argument to +. Had array and mapping\n" }));
}

void test_a_string_grows_to_the_limit_and_no_further() {
    // One character below the limit in the settings: adding 1 gives exactly 1000, and adding 10
    // gives 1001.
    string long = repeat_string("x", 999);

    // The last form assigns to the empty range in front of the string, which inserts there and
    // must obey the same limit.
    foreach (string expression in ({ "a + b", "b + a", "a += b", "a[0..] + b", "(a[0..-1] = \"\" + b, a)" })) {
        expect(strlen(run(expression, long, 1)), 1000, expression);
        expect_error((: run, expression, long, 10 :), "Maximum string length exceeded in concatenation.\n", expression);
    }
}

void test_subtraction_and_multiplication() {
    // MIN - 1 wraps to MAX. Subtracting arrays removes every equal element, so both 1s go.
    check("a - b", ({ 2, 3, -1 }), ({ MIN, 1, MAX }), ({ 1, 0.25, 0.75 }), ({ 0.25, 1, -0.75 }),
          ({ 0.75, 0.25, 0.5 }), ({ ({ 1, 2, 1, 3 }), ({ 1 }), ({ 2, 3 }) }));
    // Two strings are refused for the left one, so the right type is blamed only after a valid
    // left side.
    check_errors("a - b", ({ "a", "a", "Bad left type to -.\n" }), ({ 1, "a", "Bad right type to -.\n" }),
                 ({ ({}), 1, "Arguments to - do not have compatible types.\n" }));
    // 65536 * 65537 is 2^32 + 65536, which wraps to 65536. Multiplying mappings chains them: "a"
    // leads to 1 and on to "x", while "b" leads to 2, which has no entry, and is dropped.
    check("a * b", ({ 6, -7, -42 }), ({ 65536, 65537, 65536 }), ({ 3, 0.5, 1.5 }), ({ 0.5, 0.5, 0.25 }),
          ({ ([ "a": 1, "b": 2 ]), ([ 1: "x" ]), ([ "a": "x" ]) }));
    check_errors("a * b", ({ "a", "b", bad(1, "*", "int or mapping or float", "\"a\"") }),
                 ({ 1, "b", bad(2, "*", "int or mapping or float", "\"b\"") }),
                 ({ 1, ([]), "Args to * are not compatible.\n" }));
}

void test_division() {
    // Integer division rounds towards zero, so 7 / -2 is -3. MIN / -1 would be one more than MAX,
    // and wraps back to MIN.
    check("a / b", ({ 7, -2, -3 }), ({ MIN, -1, MIN }), ({ 1, 4.0, 0.25 }), ({ 1.0, 4, 0.25 }), ({ 1.0, 0.5, 2.0 }));
    // The remainder takes the sign of the left side. MIN % -1 gives 0.
    check("a % b", ({ -7, 2, -1 }), ({ 7, -2, 1 }), ({ MIN, -1, 0 }));
    // The kind of the left operand is checked before the zero, as the row with "a" and 0 shows. An
    // int divided by 0.0 has a message of its own.
    check_errors("a / b", ({ 1, 0, "Division by zero\n" }), ({ 1.0, 0, "Division by zero\n" }),
                 ({ 1.0, 0.0, "Division by zero\n" }), ({ 1, 0.0, "Division by 0.0\n" }),
                 ({ "a", 0, bad(1, "/", "int or float", "\"a\"") }), ({ 1, "a", bad(2, "/", "int or float", "\"a\"") }));
    check_errors("a % b", ({ 1, 0, "Modulus by zero.\n" }), ({ "a", 0, bad(1, "%", "int", "\"a\"") }),
                 ({ 1, "a", bad(2, "%", "int", "\"a\"") }));
}

void test_bitwise_operators() {
    // In binary the operands are 1100 and 1010, which gives 1000, 1110 and 0110.
    check("({ a & b, a | b, a ^ b })", ({ 12, 10, ({ 8, 14, 6 }) }));
    // Only the low five bits of the shift count matter, so 33 shifts by 1 and -1 shifts by 31.
    // Shifting right keeps the sign: -8 becomes -4.
    check("({ a << b, a >> b })", ({ -8, 1, ({ -16, -4 }) }), ({ 3, 33, ({ 6, 1 }) }), ({ 1, -1, ({ MIN, 0 }) }));
    // On arrays these are intersection and union, and the shared 2 appears once in the union.
    check("({ a & b, a | b })", ({ ({ 1, 2 }), ({ 2, 3 }), ({ ({ 2 }), ({ 1, 2, 3 }) }) }));
    foreach (string operator in ({ "&", "|", "^", "<<", ">>" })) {
        // When both operands are wrong, the left one is reported.
        check_errors("a " + operator + " b", ({ "a", "b", bad(1, operator, "int", "\"a\"") }),
                     ({ 1, "b", bad(2, operator, "int", "\"b\"") }));
    }
}

void test_unary_operators() {
    // -MIN does not fit, and wraps to MIN itself.
    check("-a", ({ 5, 0, -5 }), ({ MIN, 0, MIN }), ({ 0.5, 0, -0.5 }));
    check("~a", ({ 5, 0, -6 }));
    // Of these values only the integer 0 is false. 0.0, the empty string and the empty array count
    // as true.
    check("!a", ({ 0, 0, 1 }), ({ 2, 0, 0 }), ({ 0.0, 0, 0 }), ({ "", 0, 0 }), ({ ({}), 0, 0 }));
    // || and && hand back one of the operands, not 1 or 0. With 0 and 7 they give 7 and 0.
    check("({ a || b, a && b, a ? 1 : 2 })", ({ "", 7, ({ "", 7, 1 }) }), ({ 0, 7, ({ 7, 0, 2 }) }),
          ({ 0.0, 7, ({ 0.0, 7, 1 }) }), ({ ({}), 7, ({ ({}), 7, 1 }) }));
    check_errors("-a", ({ "a", 0, "Bad argument to unary minus\n" }));
    check_errors("~a", ({ 1.0, 0, "Bad argument to ~\n" }));
}

void test_order() {
    // The four flags answer <, <=, > and >=, in that order.
    int *less = ({ 1, 1, 0, 0 }), *equal = ({ 0, 1, 0, 1 }), *greater = ({ 0, 0, 1, 1 });

    // The second form runs as comparing branches.
    foreach (string expression in ({ "({ a < b, a <= b, a > b, a >= b })",
                                     "({ a < b ? 1 : 0, !(a <= b) ? 0 : 1, a > b ? 1 : 0, !(a >= b) ? 0 : 1 })" })) {
        // An int and a float compare by value. Character 200 sorts after "z", so characters are
        // compared as unsigned bytes.
        check(expression, ({ MIN, MAX, less }), ({ MAX, MAX - 1, greater }), ({ 2, 2.0, equal }),
              ({ 2.5, 2, greater }), ({ 0.25, 0.5, less }), ({ "ab", "abc", less }), ({ "b", "b", equal }),
              ({ sprintf("%c", 200), "z", greater }));
    }
    // A string on the right is blamed when the left side is a number, and the kinds expected there
    // depend on the left side.
    check_errors("a < b", ({ bytes(), 1, bad(1, "<", "int or string or float", "<buffer>") }),
                 ({ 1, "b", bad(2, "<", "int or float", "\"b\"") }), ({ "a", 2, bad(2, "<", "string", "2") }));
    // As a branch the comparison is made by its opposite, which jumps to the else part, so the
    // message names >=.
    check_errors("a < b ? 1 : 0", ({ "a", 2, bad(2, ">=", "string", "2") }));
}

void test_equality() {
    mixed *records = ({ ({ 1 }), ([]), bytes(1), new(class pair), (: 1 :), this_object() });
    // Same contents, made separately. The last entry is simply another object.
    mixed *lookalikes = ({ ({ 1 }), ([]), bytes(1), new(class pair), (: 1 :), master() });
    string both = "({ a == b, a != b, a == b ? 1 : 0, a != b ? 1 : 0 })";
    // The flags are ==, !=, and then the same two again as conditions of a branch.
    int *yes = ({ 1, 0, 1, 0 }), *no = ({ 0, 1, 0, 1 });

    // lower_case() makes its string at run time, so equal text must be enough. Two empty arrays
    // are equal, unlike separate arrays with elements, and "" is not equal to 0.
    check(both, ({ 2, 2.0, yes }), ({ 0.0, 0, yes }), ({ MAX, MAX - 1, no }), ({ 0.5, 0.25, no }),
          ({ "ab", lower_case("AB"), yes }), ({ "ab", "ac", no }), ({ lower_case("A"), "ab", no }),
          ({ "1", 1, no }), ({ "", 0, no }), ({ ({}), ({}), yes }));
    for (int i = 0; i < sizeof(records); i++) {
        // These kinds are equal to themselves and not to a lookalike.
        check(both, ({ records[i], records[i], yes }), ({ records[i], lookalikes[i], no }));
    }
}

void test_which_operators_keep_the_undefined_mark() {
    // b is the undefined 0 of a missing key and a is a plain 0. The results are 0 in all rows, so
    // only the mark differs. Adding 1 to a keeps the divisor from being 0.
    foreach (string expression, int keeps in ([
        "b - a": 1, "b * a": 1, "b / (a + 1)": 1, "b % (a + 1)": 1, "b | a": 1, "b ^ a": 1, "b << a": 1,
        "b >> a": 1, "b + a": 0, "b & a": 0, "a - b": 0, "-b": 0, "b < a": 0, "(b -= a, b)": 1,
        "(b += a, b)": 0, "b -= a": 0, "a ^= b": 1, "a |= b": 0, "(b++, b--, b)": 1
    ])) {
        expect(undefinedp(run(expression, 0, ([])[0])), keeps, expression);
    }
}

// The value of the assignment, and then its target.
void test_arithmetic_assignments() {
    // An int target stays an int: 1 + 1.7 is cut to 2. The sum goes through a float, which turns
    // 16777217 into 16777216, and a result that is too large stops at MAX rather than wrapping.
    check("({ a += b, a })", ({ MAX, 1, ({ MIN, MIN }) }), ({ 1, 1.7, ({ 2, 2 }) }), ({ 0.5, 1, ({ 1.5, 1.5 }) }),
          ({ 0.5, 0.25, ({ 0.75, 0.75 }) }), ({ 16777217, 0.0, ({ 16777216, 16777216 }) }),
          ({ 1, 3000000000.0, ({ MAX, MAX }) }));
    // 1 - 0.5 is cut to 0 in the target, while the value of the assignment is the float 0.0.
    check("({ a -= b, a })", ({ 1, 3, ({ -2, -2 }) }), ({ 1, 0.5, ({ 0.0, 0 }) }), ({ 0.5, 1, ({ -0.5, -0.5 }) }));
    // In the same way 3 * 0.5 stores 1 and yields 1.0.
    check("({ a *= b, a })", ({ 2, 3, ({ 6, 6 }) }), ({ 3, 0.5, ({ 1.0, 1 }) }), ({ 0.5, 3, ({ 1.5, 1.5 }) }));
    // 7 / 2.0 is 3.5, stored and returned as 3. A float target keeps its fraction.
    check("({ a /= b, a })", ({ MIN, -1, ({ MIN, MIN }) }), ({ 7, 2.0, ({ 3, 3 }) }), ({ 7.0, 2, ({ 3.5, 3.5 }) }));
    check("({ a %= b, a })", ({ 7, 4, ({ 3, 3 }) }), ({ MIN, -1, ({ 0, 0 }) }));
    // a goes 12, 8, 11, 1, 4, 2. The shift by 34 counts as a shift by 2.
    check("({ a &= b, a |= 3, a ^= b, a <<= 34, a >>= 1, a })", ({ 12, 10, ({ 8, 11, 1, 4, 2, 2 }) }));
    // MAX steps up to MIN and back down again. The postfix forms yield the value from before the
    // step.
    check("({ a++, a, ++a, a--, --a })", ({ MAX, 0, ({ MAX, MIN, MIN + 1, MIN + 1, MAX }) }),
          ({ 1.5, 0, ({ 1.5, 2.5, 3.5, 3.5, 1.5 }) }));
    // The value of each step is dropped here, so only the effect on a counts: 0.5 goes to 1.5,
    // 2.5, 1.5 and then 2.5.
    check("(a++, a++, a--, a += b, a)", ({ 0.5, 1, 2.5 }), ({ 1, 1, 3 }));
}

// The value of the assignment, its target, and another holder of the target's old value.
void test_assignments_to_containers() {
    // $1 and $3 both start as a. Assigning to $1 leaves $3 holding the original, which tells a new
    // container from one changed in place. OP is replaced before compiling.
    string form = "evaluate((: ({ $1 OP $2, $1, $3 }) :), a, b, a)";

    // Strings, arrays and buffers leave the other holder alone. A mapping is extended in place, so
    // its three results are the same contents, written with allocate().
    check(replace_string(form, "OP", "+="), ({ "a", "b", ({ "ab", "ab", "a" }) }),
          ({ "a", 0.5, ({ "a0.500000", "a0.500000", "a" }) }),
          ({ ({ 1 }), ({ 2 }), ({ ({ 1, 2 }), ({ 1, 2 }), ({ 1 }) }) }),
          ({ bytes(1), bytes(2), ({ bytes(1, 2), bytes(1, 2), bytes(1) }) }),
          ({ ([ 1: 1 ]), ([ 2: 2 ]), allocate(3, ([ 1: 1, 2: 2 ])) }));
    check(replace_string(form, "OP", "-="), ({ ({ 1, 2 }), ({ 1 }), ({ ({ 2 }), ({ 2 }), ({ 1, 2 }) }) }));
    check(replace_string(form, "OP", "&="), ({ ({ 1, 2 }), ({ 1 }), ({ ({ 1 }), ({ 1 }), ({ 1, 2 }) }) }));
    check(replace_string(form, "OP", "|="), ({ ({ 1 }), ({ 1, 2 }), ({ ({ 1, 2 }), ({ 1, 2 }), ({ 1 }) }) }));
    // The mapping is again changed in place: 1 leads to 2 and on to 5, and the entry for 3 goes
    // because 4 has no match.
    check(replace_string(form, "OP", "*="), ({ ([ 1: 2, 3: 4 ]), ([ 2: 5 ]), allocate(3, ([ 1: 5 ])) }));
    // a is both target and operand in the second step, so its old contents must be read before
    // they are replaced.
    check("(a += b, a += a, a)", ({ "x", "y", "xyxy" }), ({ ({ 1 }), ({ 2 }), ({ 1, 2, 1, 2 }) }));
    // The entry that is assigned to is removed by the assignment.
    check("(a[1] = a, a[1] *= b)", ({ ([]), ([]), ([]) }));
}

void test_errors_of_assignments() {
    string not_a_number = "Left hand side of += is a number (or zero); right side is not a number.\n";

    check_errors("a += b", ({ 0, "a", not_a_number }), ({ 0.5, ({}), not_a_number }),
                 ({ "a", bytes(), bad(2, "+=", "int or string or float", "<buffer>") }),
                 ({ ({}), 1, bad(2, "+=", "array", "1") }), ({ ([]), 1, bad(2, "+=", "mapping", "1") }),
                 ({ bytes(), 1, bad(2, "+=", "buffer", "1") }), ({ this_object(), 1, "Bad Argument 1 to +=()\n" }));
    // With its value unused, the assignment reports itself as (void)+=.
    check_errors("(a += b, a)", ({ ({}), 1, bad(2, "(void)+=", "array", "1") }));
    // For -= the right side is checked first: two strings blame the right, and a valid 1 there
    // moves the blame to the left.
    check_errors("a -= b", ({ "a", "b", "Bad right type to -=\n" }), ({ "a", 1, "Bad left type to -=\n" }),
                 ({ ({}), 1, "Arguments to -= do not match in type.\n" }));
    check_errors("a *= b", ({ 1, ([]), "Bad left type to *=\n" }), ({ "a", "b", "Bad right type to *=\n" }));
    // The two letters give the kinds of the left and right sides, n for an int and r for a float.
    check_errors("a /= b", ({ "a", 1, "Bad left type to /=\n" }), ({ "a", "b", "Bad right type to /=\n" }),
                 ({ 1, 0, "Division by 0nn\n" }), ({ 1.0, 0.0, "Division by 0rr\n" }),
                 ({ 1.0, 0, "Division by 0rn\n" }), ({ 1, 0.0, "Division by 0nr\n" }));
    check_errors("a %= b", ({ 1, 0, "Modulo by 0\n" }));
    // Here the left side is checked first, so 1.0 is blamed although "b" is wrong too.
    foreach (string operator in ({ "%=", "&=", "|=", "^=", "<<=", ">>=" })) {
        check_errors("a " + operator + " b", ({ 1.0, "b", "Bad left type to " + operator + "\n" }),
                     ({ 1, ({}), "Bad right type to " + operator + "\n" }));
    }
    // An array is a target that &= and |= take, so the right side is at fault.
    foreach (string operator, string side in ([ "&=": "right", "|=": "right", "^=": "left", "%=": "left" ])) {
        check_errors("a " + operator + " b", ({ ({ 1 }), 1, "Bad " + side + " type to " + operator + "\n" }),
                     ({ ({ 1 }), ([]), "Bad " + side + " type to " + operator + "\n" }));
    }
    check_errors("a++", ({ "a", 0, "++ of non-numeric argument\n" }));
    check_errors("--a", ({ ({}), 0, "-- of non-numeric argument\n" }));
}

void test_indexing() {
    // Reading a string or buffer at its own length gives 0. Bytes above 127 come back as positive
    // numbers, and a string key is found by its text.
    check("a[b]", ({ ({ 5, 6 }), 1, 6 }), ({ "abc", 3, 0 }), ({ sprintf("%c", 200), 0, 200 }), ({ bytes(200), 0, 200 }),
          ({ bytes(200), 1, 0 }), ({ bytes(), 0, 0 }), ({ ([ "k": "v" ]), lower_case("K"), "v" }));
    // <0 is the place just past the end, which strings and buffers read as 0.
    check("a[<b]", ({ ({ 5, 6 }), 2, 5 }), ({ "abc", 0, 0 }), ({ "abc", 3, 'a' }), ({ bytes(7), 0, 0 }), ({ bytes(7), 1, 7 }));
    // An entry that holds 0 is not undefined, but a missing key is.
    check("undefinedp(a[b])", ({ ([ 1: 0 ]), 1, 0 }), ({ ([ 1: 0 ]), 2, 1 }));
    // An array refuses an index equal to its size, while a string refuses only what lies beyond
    // its length, such as 4 for "abc".
    check_errors("a[b]", ({ ({ 1 }), "a", "Array indexes must be integers.\n" }),
                 ({ ({ 1 }), -1, "Array index must be positive or zero.\n" }), ({ ({ 1 }), 1, "Array index out of bounds.\n" }),
                 ({ "abc", 1.0, "String indexes must be integers.\n" }), ({ "abc", 4, "String index out of bounds.\n" }),
                 ({ "abc", -1, "String index out of bounds.\n" }), ({ bytes(1), "a", "Buffer indexes must be integers.\n" }),
                 ({ bytes(1), 2, "Buffer index out of bounds.\n" }), ({ 0, "a", "Value being indexed is zero.\n" }),
                 ({ 1, 0, "Cannot index value of type 'int'.\n" }), ({ new(class pair), 0, "Cannot index value of type 'class'.\n" }));
    // <0 on an array is refused for the same reason, and so is <1 on an empty one.
    check_errors("a[<b]", ({ ({}), 1, "Array index out of bounds.\n" }), ({ ({ 1 }), 0, "Array index out of bounds.\n" }),
                 ({ "abc", MIN, "String index out of bounds.\n" }), ({ ({}), "a", "Indexing an array with an illegal type\n" }),
                 ({ "", "a", "Indexing a string with an illegal type.\n" }), ({ bytes(), "a", "Indexing a buffer with an illegal type.\n" }),
                 ({ ([]), 1, "Cannot index value of type 'mapping'.\n" }));
}

void test_ranges_clamp_alike_in_every_sequence() {
    // The expected characters come from "abcdef". <9 is 6 - 9 = -3, so as a start it is moved to
    // 0, and as an end it leaves nothing.
    foreach (string range, int *kept in ([
        "2..3": ({ 'c', 'd' }), "4..1": ({}), "-5..1": ({ 'a', 'b' }), "4..100": ({ 'e', 'f' }), "0..-1": ({}),
        "6..9": ({}), "<2..": ({ 'e', 'f' }), "7..": ({}), "<9..0": ({ 'a' }), "<2..<2": ({ 'e' }),
        "5..2147483647": ({ 'f' }), "0..<9": ({})
    ])) {
        // The same range is read from an array, a buffer and a string with equal contents, so the
        // three must agree.
        check("a[" + range + "]", ({ ({ 'a', 'b', 'c', 'd', 'e', 'f' }), 0, kept }),
              ({ bytes('a', 'b', 'c', 'd', 'e', 'f'), 0, bytes(kept...) }),
              ({ "abcdef", 0, implode(map(kept, (: sprintf("%c", $1) :)), "") }));
    }
    check_errors("a[b..1]", ({ "a", 1.0, "Start of range [ .. ] interval must be a number.\n" }),
                 ({ ([]), 0, "Cannot index type 'mapping' using [ .. ] operator.\n" }));
    check_errors("a[0..b]", ({ "a", "b", "End of range [ .. ] interval must be a number.\n" }));
    check_errors("a[b..]", ({ "a", "b", "Start of range [ .. ] interval must be a number.\n" }),
                 ({ 0, 0, "Bad argument to [ .. ] range operator.\n" }));
}

void test_characters_and_bytes_as_targets() {
    string zero = "Strings cannot contain 0 bytes.\n";

    // Only the low byte is stored, so 256 + 'x' writes 'x', yet the assignment yields the full
    // number. The string read first stays "abc".
    check("({ a, a[<1] = b, a })", ({ "abc", 256 + 'x', ({ "abc", 256 + 'x', "abx" }) }));
    // The first character goes from 'a' to 'c' to 'b', and the second from 'b' to 'c' to 'a'. In
    // the buffer, 254 + 2 wraps to 0 and then steps down to 255, and 255 steps up to 0 and then
    // drops to 254.
    check("({ a[0] += b, a[0]--, ++a[1], a[1] -= b, a })", ({ "ab", 2, ({ 'c', 'c', 'c', 'a', "ba" }) }),
          ({ bytes(254, 255), 2, ({ 0, 0, 0, 254, bytes(255, 254) }) }));
    // A buffer takes the 0 that a string refuses.
    check("(a[0] = b, a)", ({ bytes(1), 0, bytes(0) }));
    // 256 is refused as well, because its low byte is 0.
    check_errors("a[0] = b", ({ "a", 0, zero }), ({ "a", 256, zero }), ({ "a", "b", "Illegal rhs to char lvalue\n" }));
    check_errors("a[0] += b", ({ "a", -'a', zero }), ({ "a", 1.0, "Bad right type to += of char lvalue.\n" }));
    check_errors("a[0] -= b", ({ "a", 'a', zero }));
    check_errors("a[0] *= b", ({ "a", 1, "Bad left type to *=\n" }));
    // 255 + 1 wraps to 0, which a string may not hold.
    check_errors("a[0]++", ({ sprintf("%c", 255), 0, zero }));
    check_errors("a[0]--", ({ sprintf("%c", 1), 0, zero }));
}

void test_errors_of_indexed_targets() {
    // Position 3 of "abc" can be read but not written.
    check_errors("a[b] = 1", ({ "abc", 3, "Index out of bounds in string index lvalue.\n" }),
                 ({ ({ 1 }), -1, "Array index out of bounds\n" }), ({ bytes(1), 1, "Buffer index out of bounds.\n" }),
                 ({ ({ 1 }), "a", "Illegal type of index\n" }), ({ 0, 0, "Value being indexed is zero.\n" }),
                 ({ 0.5, 0, "Cannot index value of type 'float'.\n" }));
    check_errors("a[<b] = 1", ({ "abc", 0, "Index out of bounds in string index lvalue.\n" }),
                 ({ ([]), 1, "Cannot index value of type 'mapping'.\n" }));
    // The string that an assignment yields is no place to store a character, while an array there
    // gets as far as the check of its index.
    check_errors("(b = a)[1] = 1", ({ "abc", 0, "Illegal to make char lvalue from assigned string\n" }),
                 ({ ({ 1 }), 0, "Array index out of bounds.\n" }));
    // b and a hold the same container, so the write through b shows in a.
    check("((b = a)[1] = 7, a)", ({ ([]), 0, ([ 1: 7 ]) }), ({ bytes(1, 1), 0, bytes(1, 7) }));
    // The entry for 1 is made before the addition fails, and stays behind as 0.
    check("(catch(a[1] += b), a)", ({ ([]), "a", ([ 1: 0 ]) }));
}

// The target, and another holder of its old value.
void test_ranges_as_targets() {
    // $3 holds the original container again, and RANGE is filled in before compiling.
    string form = "evaluate((: ($1[RANGE] = $2, ({ $1, $3 })) :), a, b, a)";

    // An array or buffer whose range keeps its length is overwritten in place, so the other holder
    // sees it. A new length makes a new container, and a string leaves the other holder alone
    // either way.
    check(replace_string(form, "RANGE", "1..2"), ({ "abcd", "xy", ({ "axyd", "abcd" }) }),
          ({ ({ 1, 2, 3 }), ({ 8, 9 }), ({ ({ 1, 8, 9 }), ({ 1, 8, 9 }) }) }),
          ({ ({ 1, 2, 3 }), ({ 8 }), ({ ({ 1, 8 }), ({ 1, 2, 3 }) }) }),
          ({ bytes(1, 2, 3), bytes(8, 9), ({ bytes(1, 8, 9), bytes(1, 8, 9) }) }),
          ({ bytes(1, 2, 3), bytes(), ({ bytes(1), bytes(1, 2, 3) }) }));
    // An end one before the start is an empty range, so the text is inserted before position 2.
    check("({ a[2..1] = b, a })", ({ "abcdef", "xy", ({ "xy", "abxycdef" }) }));
    // With an end further back, the result is the part before 3, the new text, and the part from 2
    // on: "abc", "-", "cd".
    check("(a[3..1] = b, a)", ({ "abcd", "-", "abc-cd" }));
    check("(a[0..-1] = b, a)", ({ ({}), ({ 1 }), ({ 1 }) }));
    // The source is its own target. The first assignment changes nothing, and the second must read
    // all of a before position 1 is replaced: "a" and then "ab" make "aab".
    check("(a[0..] = a, a[1..1] = a, a)", ({ ({ ({ 1 }), "b" }), 0, ({ ({ 1 }), ({ 1 }), "b" }) }),
          ({ "ab", 0, "aab" }), ({ bytes(1, 2), 0, bytes(1, 1, 2) }));
    check_errors("a[0..0] = b", ({ "a", 1, "Illegal rhs to string range lvalue.\n" }),
                 ({ ({ 1 }), 1, "Illegal rhs to array range lvalue\n" }), ({ bytes(1), "a", "Illegal rhs to buffer range lvalue.\n" }),
                 ({ ([]), 1, "Range lvalue on illegal type\n" }));
    // Unlike a read, an assignment does not clamp its range, so an end of MAX is an error.
    check_errors("a[0..b] = a", ({ "a", "b", "Illegal 2nd index type to range lvalue\n" }),
                 ({ "a", MAX, "The 2nd index to range lvalue must be >= -1 and < sizeof(indexed value)\n" }));
    // A start equal to the size would still be allowed; 2 is past that for a string of one
    // character.
    check_errors("a[b..0] = a", ({ "a", "b", "Illegal 1st index type to range lvalue\n" }),
                 ({ "a", 2, "The 1st index to range lvalue must be >= 0 and <= sizeof(indexed value)\n" }));
}
