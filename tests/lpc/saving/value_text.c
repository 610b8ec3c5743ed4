// setting: maximum array size : 100
// setting: maximum mapping size : 50
inherit "/test";

#define TOO_DEEP "Mappings and/or arrays nested too deep (25) for save_object\n"

class pair { mixed a, b; }

// nested(1, 2) gives ({ ({ 1 }) }), and 0 levels give the core itself. A negative count would not
// stop at 0.
private mixed nested(mixed core, int levels) {
    while (levels--) core = ({ core });
    return core;
}

void test_every_kind_of_value_goes_there_and_back() {
    // Each row is checked in both directions. The lowest integer is written as a subtraction
    // because the compiler stops a literal at 2147483647.
    foreach (mixed *row in ({
        ({ 0, "0" }),
        ({ -2147483647 - 1, "-2147483648" }),
        ({ 1.5, "1.500000" }),
        ({ -3000000000.0, "-3000000000.000000" }),
        ({ "", "\"\"" }),
        ({ "q\"b\\n\n,})\xff", "\"q\\\"b\\\\n\r,})\xff\"" }),
        ({ ({}), "({})" }),
        ({ ({ 1, "a", ({ -2.25 }) }), "({1,\"a\",({-2.250000,}),})" }),
        ({ ([]), "([])" }),
        ({ ([ 1: "low", 17: ([ "k:": ({}) ]) ]), "([17:([\"k:\":({}),]),1:\"low\",])" }),
        ({ new(class pair, a: new(class pair), b: "x"), "(/(/0,0,/),\"x\",/)" }),
    })) {
        expect(save_variable(row[0]), row[1]);
        expect(restore_variable(row[1]), row[0], row[1]);
    }
    // An array used as a key is found by identity, so a restored mapping cannot be compared by
    // looking the key up; its keys are compared instead.
    expect(keys(restore_variable(save_variable(([ ({ 1 }): 2 ])))), ({ ({ 1 }) }));
}

void test_values_that_have_no_text() {
    float infinite = 2.0;

    // Squaring 2 eight times gives 2 to the power 256, past the range of a 32-bit float.
    for (int i = 0; i < 8; i++) infinite *= infinite;
    // Objects, functions and buffers are written as nothing at all, but the commas stay, so the
    // other elements keep their places.
    expect(save_variable(this_object()), "");
    expect(save_variable(({ this_object(), (: 1 :), allocate_buffer(1), ([ this_object(): (: 1 :) ]) })),
           "({,,,([:,]),})");
    // Infinity is written as a number too large for a float, which reads back as infinity.
    // Infinity minus itself is not a number and is saved as 0.
    expect(save_variable(({ infinite, -infinite, infinite - infinite })), "({1e+39,-1e+39,0.000000,})");
    expect(restore_variable("({1e+39,-1e+39,})"), ({ infinite, -infinite }));
}

void test_the_reader_takes_more_than_the_writer_gives() {
    // Integers wrap here instead of stopping at the limit: 4294967297 is 2 to the power 32 plus 1
    // and gives 1. For a repeated key the last value stays, and text after a closed container is
    // ignored.
    foreach (string text, mixed value in ([
        "": 0, "junk": 0, "12abc": 12, "4294967297": 1, "5.": 5.0, "1e+5": 100000.0, "2.5e-1": 0.25,
        "3e+": 3.0, "0e+99999999999": 0.0, "\"a\\nb\"": "anb", "({,,})": ({ 0, 0 }), "({1,})junk": ({ 1 }),
        "([:,])": ([ 0: 0 ]), "([\"k\":({1,}),\"k\":2,])": ([ "k": 2 ]),
    ])) {
        expect(restore_variable(text), value, text);
    }
    // An empty place is filled with an ordinary 0, not an undefined one.
    expect(undefinedp(restore_variable("({,})")[0]) || undefinedp(restore_variable("([1:,])")[1]), 0);
}

void test_damaged_text() {
    // An exponent needs its sign: "1e5" is refused although "1e+5" is read. The 50000 open arrays
    // must end in an error and not use up the stack.
    foreach (string format, string *texts in ([
        "general": ({ "(", "(x" }),
        "numeric": ({ "-", "-x", "1e5", "1.x", "({5.,})", "({1x({2,3,})", "([1x\"a:2,])\"", "([1:2 ,])" }),
        "string": ({ "\"open", "\"a\\", "\"a\"b" }),
        "array": ({ "({1})", "({", "({\"open,})", "({\"a\"1,})", "({:,})", "({x,})", "({1,])", "({(x,})",
                    "({([1:2]),})", repeat_string("({", 50000) }),
        "mapping": ({ "([1:2,", "([1,2,])", "([1:])", "([x:1,])", "([1:x,])", "([1:2,})", "({([\"k\":x,]),})" }),
        "class": ({ "(/1/)", "(/x,/)" }),
    ])) {
        foreach (string text in texts) {
            expect_error((: restore_variable, text :), "restore_object(): Illegal " + format + " format.\n", text[0..40]);
        }
    }
}

// Nothing may be read past the end, and the audit must find nothing left of what was half built.
void test_text_cut_off_or_changed_at_any_byte() {
    string whole = "([\"k\\\"\":({1,-2.5e+1,(/\"s\",,/),}),({3,}):([]),])";

    // Starts at 1 because the empty text is legal and reads as 0. The loop ends before the whole
    // text, so each piece tried is incomplete.
    for (int i = 1; i < sizeof(whole); i++) {
        expect_true(error_of((: restore_variable, whole[0..i - 1] :)), i);
        foreach (int byte in "\"\\(){}[]/:,x1") {
            string changed = whole;

            changed[i] = byte;
            // The result is not checked, since some of the changed texts are still well formed.
            error_of((: restore_variable, changed :));
        }
    }
}

void test_containers_above_the_limits() {
    string entries = "";

    for (int i = 0; i < 51; i++) entries += "\"k" + i + "\":({}),";
    // Each bare comma is an element, so this asks for 101 where 100 are allowed. It does so inside
    // a mapping inside an array that already holds a string, all of which has to be given up.
    expect_error((: restore_variable, "({\"held\",([({" + repeat_string(",", 101) + "}):1,]),})" :),
                 "Illegal array size.\n");
    expect_error((: restore_variable, "({([" + entries + "]),})" :), "Mapping exceeded maximum allowed size of 50.\n");
    // The limit counts distinct keys: 51 entries for key 1 make a mapping of size 1.
    expect(sizeof(restore_variable("([" + repeat_string("1:2,", 51) + "])")), 1);
}

void test_nesting() {
    mixed *shared = nested(repeat_string("x", 300), 20);
    mixed *loop = ({ 0 });

    expect(restore_variable(save_variable(nested(1, 25))), nested(1, 25));
    // The empty mapping is a level too, the 26th.
    expect_error((: save_variable, nested(([]), 25) :), TOO_DEEP);
    // The shared value has 20 levels. Four around it and the outer array make 25, and a fifth is
    // too many. It also appears directly in the outer array, at a smaller depth, so its depth must
    // be counted anew in each place.
    expect(restore_variable(save_variable(({ shared, nested(shared, 4) }))), ({ shared, nested(shared, 4) }));
    expect_error((: save_variable, ({ shared, nested(shared, 5) }) :), TOO_DEEP);
    loop[0] = loop;
    expect_error((: save_variable, loop :), TOO_DEEP);
    // Opens the loop again, because an array that refers to itself is not freed by reference
    // counting.
    loop[0] = 0;
}

void test_a_value_that_shares_itself_is_refused_at_once() {
    mixed value = 1;

    // Only 25 levels deep, so the depth check lets it pass, but the text would hold 4 to the power
    // 25 numbers, about 10 to the power 15. The size has to be refused before anything that long
    // is built.
    for (int i = 0; i < 25; i++) value = ({ value, value, value, value });
    expect_error((: save_variable, value :), "Out of memory\n");
}
