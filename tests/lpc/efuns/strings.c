// setting: maximum string length : 2000
inherit "/test";

void test_replace_string() {
    // A row is the expected text followed by the arguments. One number limits how many matches are
    // replaced, and 0 means no limit. Two numbers give the first and last match to replace: 2, 3
    // turns "aaa" into "abb", 3, 2 changes nothing, and 2, 0 runs from the second match to the
    // end. An empty pattern matches nothing.
    foreach (mixed *row in ({
        ({ "axax", "abcabc", "bc", "x" }), ({ "aaa", "aaa", "", "x" }), ({ "bb", "aaaa", "aa", "b" }),
        ({ "a--c", "abc", "b", "--" }), ({ "bba", "aaa", "a", "b", 2 }), ({ "bbb", "aaa", "a", "b", 0 }),
        ({ "abb", "aaa", "a", "b", 2, 3 }), ({ "aaa", "aaa", "a", "b", 3, 2 }),
        ({ "abb", "aaa", "a", "b", 2, 0 }),
    })) {
        expect(replace_string(row[1], row[2], row[3], row[4..]...), row[0], row);
    }
    // Doubling 999 letters and adding the b gives 1999, which fits under the limit of 2000.
    // Doubling 1000 gives exactly 2000, which is already refused with an undefined result.
    expect(strlen(replace_string(repeat_string("a", 999) + "b", "a", "aa")), 1999);
    expect_true(undefinedp(replace_string(repeat_string("a", 1000), "a", "aa")));
    expect_error((: replace_string("a", "a", "a", 1, 2, 3) :), "Too many args to replace_string.\n");
    expect_contains(error_of((: replace_string("a", "a", "a", 1, "x") :)),
                    "Bad argument 5 to replace_string()\nExpected: int");
}

void test_strsrch() {
    // A third argument of 1 searches from the end, hence 4 instead of 1. A character code is cut
    // to one byte, so 'c' + 256 still finds c.
    expect(({ strsrch("abcabc", "bc"), strsrch("abcabc", "bc", 1), strsrch("abc", 'c' + 256) }), ({ 1, 4, 2 }));
    expect(({ strsrch("abc", 0), strsrch("abc", ""), strsrch("abc", "abcd", 1) }), ({ -1, -1, -1 }));
}

void test_case_changes_leave_other_holders_alone() {
    string original = "hello, " + "World 1"[0..6];

    expect(upper_case(original), "HELLO, WORLD 1");
    expect(lower_case(original), "hello, world 1");
    expect(capitalize(original), "Hello, World 1");
    // The variable still holds the string during the calls above, so each efun must work on a
    // copy; a change in place would show here.
    expect(original, "hello, World 1");
    expect(capitalize(""), "");
}

void test_repeat_string_stops_at_the_limit() {
    expect(map(({ 3, 1, 0, -1 }), (: repeat_string("ab", $1) :)), ({ "ababab", "ab", "", "" }));
    // Three times 0x55555556 is 4294967298, which wraps to 2 in 32 bits, so a limit checked after
    // multiplying would let it through. The result is 666 whole copies, 1998 characters.
    expect(strlen(repeat_string("abc", 0x55555556)), 1998);
    expect(repeat_string("", 5), "");
}

void test_strcmp_and_crc32() {
    buffer digits = allocate_buffer(9);

    expect_true(strcmp("a", "b") < 0 && strcmp("b", "a") > 0 && strcmp("a", "a") == 0);
    write_buffer(digits, 0, "123456789");
    // The complement of the standard check value.
    expect(({ crc32("123456789"), crc32(digits) }), ({ 0x340BC6D9, 0x340BC6D9 }));
}

void test_bit_strings() {
    // A character holds six bits, counted up from the space. Bit 14 is bit 2 of the third
    // character, 32 + 4 or "$"; bit 0 makes the first one "!"; the one between stays a space.
    string bits = set_bit(set_bit("", 14), 0);

    expect(bits, "! $");
    expect(map(({ 0, 1, 14, 900 }), (: test_bit($(bits), $1) :)), ({ 1, 0, 1, 0 }));
    // From 0 or below the search includes bit 0 itself; from a higher start it begins after that
    // bit, so 14 does not find itself.
    expect(map(({ -1, 0, 1, 14, 2147483647 }), (: next_bit($(bits), $1) :)), ({ 0, 0, 14, -1, -1 }));
    // Clearing keeps the length of the string, and a bit past its end leaves it as it was.
    expect(({ clear_bit(bits, 14), clear_bit(bits, 99) }), ({ "!  ", "! $" }));
    // Bit 1200 falls in character 200, counted from 0, so 201 characters are needed.
    expect(strlen(set_bit("", 1200)), 201);
    expect_error((: set_bit("", 1201) :), "set_bit() bit requested: 1201 > maximum bits: 1200\n");
    expect_error((: clear_bit("", 1201) :), "clear_bit() bit requested : 1201 > maximum bits: 1200\n");
    expect_error((: set_bit("", -1) :), "Bad argument 2 (negative) to set_bit().\n");
    expect_error((: test_bit(" ", -1) :), "Bad argument 2 (negative) to test_bit().\n");
    // "z" lies 90 above the space, more than six bits can hold.
    expect_error((: clear_bit(" z", 6) :), "Illegal bit pattern in clear_bit character 1\n");
}

void test_pluralize() {
    // A leading "a" or "an" is dropped while "the" stays. With "of", the word before it changes,
    // so "bag of gold" gives "bags of gold". Endings are compared in lower case, which is why
    // CHURCH only gains an s.
    foreach (string one, string many in ([
        "a red sword": "red swords", "An apple": "apples", "bag of gold": "bags of gold",
        "Mouse": "Mice", "the sheep": "the sheep", "ox": "oxen", "datum": "data", "lotus": "lotuses",
        "knife": "knives", "chief": "chiefs", "cliff": "clives", "leaf": "leaves", "church": "churches",
        "fireman": "firemen", "potato": "potatoes", "zoo": "zoos", "crisis": "crises", "cactus": "cacti",
        "gas": "gasses", "glass": "glasses", "x": "xes", "y": "ies", "boy": "boys", "quiz": "quizzes",
        "waltz": "waltzes", "CHURCH": "CHURCHs", "a of b": "as of b",
    ])) {
        expect(pluralize(one), many);
    }
    expect(pluralize(""), 0);
}

void test_terminal_colour() {
    mapping codes = ([ "R": "<r>", "X": "<x>", "NONE": "", "NUMBER": 1 ]);

    // A row is the text, the width, the indent of continued lines and the result. A width of 0
    // turns wrapping off. A name between %^ marks that has no string in the mapping is printed as
    // it is, as NUMBER shows. Replaced codes take no width: four letters and two codes fit in 5.
    foreach (mixed *row in ({
        ({ "%^R%^hi%^X%^%^NUMBER%^", 0, 0, "<r>hi<x>NUMBER" }), ({ "%^%^", 0, 0, "" }),
        ({ "aaa bbb ccc", 7, 0, "aaa bbb\nccc" }), ({ "aaa bbb  ccc", 7, 2, "aaa bbb\n  ccc" }),
        ({ "aa bbb ccc", 8, 1, "aa bbb\n ccc" }), ({ "abcdefghij", 4, 0, "abcd\nefgh\nij" }),
        ({ "%^R%^aaaa%^X%^ bbbb", 5, 0, "<r>aaaa<x>\nbbbb" }), ({ "a\nb\n%^X%^", 9, 2, "a\n  b\n<x>" }),
        ({ "a\n%^NONE%^", 9, 2, "a\n" }), ({ "abc", -5, 0, "ab\nc" }), ({ "abcde", 4, -1, "abcd\n  e" }),
        ({ "a\tbcd efg", 5, 0, "a\tbcd efg" }),
    })) {
        expect(terminal_colour(row[0], codes, row[1], row[2]), row[3], row[0]);
    }
    expect(terminal_colour("R", codes), "R");
    // Huge widths and indents must not overflow; the text stops at the limit of 2000.
    expect(strlen(terminal_colour("a\nb\nc", codes, 2147483647, 2000000000)), 2000);
    // The cast hides the type from the compiler, so that the check at run time is the one that
    // answers.
    expect_contains(error_of((: terminal_colour("", ([]), 5, (mixed)"x") :)), "Bad argument 4 to terminal_colour()");
}

void test_crypt_never_changes() {
    string random_hash = crypt("secret", 0);

    // The salt up to the ! opens the result and the digest follows it. The passwords differ in
    // length so that short and long input are both covered.
    foreach (string password, string digest in ([
        "": "blocimdandjgmaeakagjlhidjc`emldl",
        "secret": "heoead`faaldkmgoelfflcmkehmblgf`",
        repeat_string("x", 30): "jfdm`fahobbmhlmcnckklconegjdmemf",
        repeat_string("x", 46): "jkij`gbbilmgfjo`cn`lbkafaacajigo",
        repeat_string("x", 120): "mhbkaifkckdaeeldmgjfligihdelncja",
    ])) {
        expect(crypt(password, "abcdefgh!"), "abcdefgh!" + digest, password);
    }
    expect(crypt("secret", "pepper"), "lonlceog!og`hnngbmmgb`ikeidagb`ajjhfgnkhl");
    // A finished hash serves as its own salt, which is how a password is compared with a stored
    // one.
    expect(crypt("secret", random_hash), random_hash);
    expect_true(crypt("secret", "x") != random_hash);
}

void test_oldcrypt_takes_two_characters_of_salt() {
    string hash = oldcrypt("secret", 0);

    expect(oldcrypt("secret", hash), hash);
    // Only the first two characters of the salt are used, and they open the hash.
    expect(oldcrypt("secret", "abcd")[0..1], "ab");
    expect_true(oldcrypt("secret", "ab") != oldcrypt("other", "ab"));
    // The system's hash may refuse a salt outside its alphabet; that is an error, not a crash.
    foreach (string salt in ({ "\n\n", "$$", "::" })) {
        mixed odd;
        // On success catch() returns 0 and odd holds a string. On failure odd stays unset, and the
        // message carries the star that catch() puts before errors.
        mixed problem = catch(odd = oldcrypt("secret", salt));

        expect_true(stringp(odd) || problem == "*Bad Argument 2 to oldcrypt()\n", salt);
    }
}
