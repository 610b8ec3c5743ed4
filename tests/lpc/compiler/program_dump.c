// dump_prog().

inherit "/test";

#define DUMP "/tmp/dump"

string dump(object ob, mixed flags) {
    dump_prog(ob, flags, DUMP);
    return read_file(DUMP);
}

// What follows the heading of the code.
string listing(string source) {
    return explode(dump(build(source), 1), "\n;;;  *** Disassembly ***\n")[1];
}

void test_tables() {
    build("int inherited; varargs void same(int a) {}", "/tmp/parent");
    // The child's same() replaces the parent's, whose row 1 must then show the child's offset and
    // counts. The string has 33 characters, with the line end counted as one; the table cuts it to
    // 32 and writes the line end as an escape.
    expect(dump(build("inherit \"/tmp/parent\";\nint own;\n" +
                      "void same(mixed *a...) { int b, c; a = ({ 200, \"1\\n3456789012345678901234567890123\" }); }",
                      "/tmp/child"), 0),
           "NAME: /tmp/child.c\n" +
           "INHERITS:\n\tname                    fio    vio\n\t----------------        ---    ---\n" +
           "\ttmp/parent.c              0      0\n" +
           "PROGRAM:\n\t0000: 11 200 14 01 17 00 02 99 00 19 48 \n" +
           "FUNCTIONS:\n" +
           "      name                  offset  flags  fio  # locals  # args\n" +
           "      --------------------- ------ ------- ---  --------  ------\n" +
           "   0: same                      0  --s-aVv            2       1\n" +
           "   1: same                      0  --s--Vv            2       1\n" +
           "VARIABLES:\n   0: own         \n" +
           "STRINGS:\n   0: tmp/child.c\n   1: 1\\n345678901234567890123456789012\n");
    expect_contains(dump(build("inherit \"/tmp/parent\";"), 0), "   0: same                      0  i-s---v     0\n");
}

void test_offsets_and_branches() {
    // A branch shows its offset and then its target: at 0000 the offset starts at 0001, and 1 +
    // 0x0b = 0x0c. The backward one at 000c has its offset at 000e, and 0x0e - 0x0b = 3. A
    // function without a body has no listing.
    expect(listing("void only_declared();\nvoid f(int a) { while (a--) if (a) time(); }\nint g() { return 7; }"),
           "\n;; Function f\n" +
           "0000: branch 000b (000c)\n0003: local LV0\n0005: branch_when_zero 0006 (000c)\n" +
           "0008: time \n000a: pop \n000b: break_point \n" +
           "000c: while_dec LV0--, branch 000b (0003)\n0010: return_zero \n" +
           "\n;; Function g\n0011: byte 7\n0013: return \n");
}

void test_switch_tables() {
    // The table from 0010 to 0018 is data within the code: two offsets of two bytes and four bytes
    // for minval. Entry 0 belongs to case 4 and entry 1 to case 5, and the instructions go on
    // after it.
    expect(listing("int f(int a) { switch (a) { case 4: return 0; case 5: return 1; } }"),
           "\n;; Function f\n0000: local LV0\n0002: switch\n      type: fe table: 0010-0018 deflt: 000d\n" +
           "000a: return_zero \n000b: const1 \n000c: return \n000d: branch 000a (0018)\n" +
           "      switch table (for 0002)\n\t 0: 000a\n\t 1: 000b\n\tminval = 4\n0018: return_zero \n");
    // A range takes two rows, the first without a target.
    expect_contains(listing("void f(int a) { switch (a) { case -1..5: default: return; } }"),
                    "\t-1  \t<range start>\n\t5   \t000a\n");
    // A string label is shown quoted and escaped, the 0 as a plain number.
    expect_contains(listing("void f(string a) { switch (a) { case \"a\\n\": case 0: return; } }"),
                    "\t0   \t000a\n\t\"a\\n\"\t000a\n");
}

void test_every_instruction_is_listed() {
    string code = dump(load_object("/lpc/compiler/fixtures/every_instruction"), 1);
    string strings = "";

    foreach (string name in explode(
        "pop const0 const1 break_point branch_when_zero branch_when_non_zero branch bbranch_when_zero " +
        "bbranch_when_non_zero bbranch branch_ne branch_ge branch_le branch_eq bbranch_lt next_foreach " +
        "exit_foreach || && catch end_catch time_expression end_time_expression return return_zero " +
        "== != <= < >= > inc(x) dec(x) ++x x++ --x x-- index index_lvalue rindex rindex_lvalue nn_range " +
        "nn_range_lvalue rn_range rn_range_lvalue rr_range rr_range_lvalue nr_range nr_range_lvalue ne_range " +
        "re_range += -= &= |= ^= <<= >>= *= /= %= assign (void)+= (void)assign + subtract * / % & | ^ << >> " +
        "! - ~", " ")) {
        // The colon ends the address and the blank ends the name, so branch is not found in
        // bbranch, nor + in +=.
        expect_true(strsrch(code, ": " + name + " ") >= 0, name);
    }
    // Where a text breaks off, as after bbranch_when_non_zero 00, the rest is an address that
    // changes with the fixture.
    foreach (string text in ({
        "efun8 300\n", "efun8 -300\n", "number 100000\n", "real 1.500000\n", "byte 200\n", "-byte -5\n",
        "short_string \"text\\nthat goes on for more th\"\n", "aggregate 7\n", "aggregate_assoc 2\n",
        "push global 1, number 1\n", "push local 0, local 1\n", "global g\n", "global_lvalue h\n",
        "local LV0\n", "local_lvalue LV0\n", "transfer_local LV1\n", "(void)assign_local LV0\n",
        "foreach (array) global 2\n", "foreach (mapping) local 0, global 2\n", "foreach (mapping) global 2, local 1\n",
        "loop_incr LV0\n", "loop_cond_local LV0 < LV1 bbranch_when_non_zero 00",
        "loop_cond_number LV0 < 70000 bbranch_when_non_zero 00", "catch 0008\n",
        "call callee       ", "call_inherited                         test.c::same         ",
        "simul_efun \"simul_double\" 1\n", "expand_varargs 1 from top of stack\n", "expand_varargs top of stack\n",
        "sizeof \n", "time \n", "environment 1\n", "explode \n", "implode 3\n", "sprintf 1\n", "reg_assoc 4\n",
        "sscanf 2\n", "parse_command 1\n", "new_empty_class pair\n", "new_class pair\n", "member 1\n",
        "member_lvalue 0\n", "(::) <local_fun> callee\n", "(::) <efun> _call_other\n",
        "(::) <simul_efun> \"simul_double\"\n", "(::) <functional, 2 args>\nCode:\n",
        "(::) <anonymous function, 1 args, 1 locals, ends at ", "switch\n",
    })) {
        expect_true(strsrch(code, ": " + text) >= 0, text);
    }
    expect(strsrch(code, "out of range"), -1);

    // With the file's name in slot 0, s256 has slot 256, which no longer fits a byte and needs the
    // long form of the instruction.
    for (int i = 1; i <= 256; i++) strings += "\"s" + i + "\",\n";
    expect_contains(listing("mixed a = ({" + strings + "});"), ": string \"s256\"\n");
}

// Names may be nearly as long as a line, and the listing shows them whole.
void test_long_names() {
    string name = "f" + repeat_string("x", 1000), global = repeat_string("g", 1000);
    string code;

    build("void " + name + "() {}\nint\n" + global + ";", "/tmp/long_parent");
    // The source breaks its lines around the names because two of them would not fit in one.
    code = listing("inherit \"/tmp/long_parent\";\nvoid\n" + name + "_own() {}\nvoid g() {\n" + name +
                   "();\n" + name + "_own();\n::" + name + "();\n" + global + "++; }");
    foreach (string text in ({ "call " + name + " ", "call " + name + "_own ",
                               sprintf("call_inherited %30s::%s ", "tmp/long_parent.c", name),
                               "global_lvalue " + global + "\n" })) {
        expect_contains(code, ": " + text, text[0..30]);
    }
}

void test_line_numbers() {
    write_file("/tmp/header.h", "int f() { return time(); }\n", 1);
    expect(explode(dump(build("\n#include \"header.h\"\nint g() { return -time(); }", "/tmp/lines"), 2),
                   "\n;;;  *** Line Number Info ***\n")[1],
           "\nabsolute line -> (file, line) table:\n" +
           "2 lines from 1 [tmp/lines.c]\n2 lines from 2 [tmp/header.h]\n2 lines from 1 [tmp/lines.c]\n" +
           "\naddress -> absolute line table:\n   0-   2: 3\n   3-   6: 5\n");
}

void test_arguments_and_refusals() {
    object ob = build("int f() { return 1; }");

    // A file name that is not a string falls back to /PROG_DUMP, and flags that are not an int
    // count as 0.
    dump_prog(ob, 1, 5);
    expect(read_file("/PROG_DUMP"), dump(ob, 1));
    expect(dump(ob, "1"), dump(ob, 0));
    expect_error((: dump_prog($(ob), 0, "/none/x") :), "Unable to open '/none/x' for writing.\n");
    // dump_prog() asks the master under the name dumpallobj, so this refuses it and lets other
    // writes pass.
    on_apply("valid_write", (: $3 != "dumpallobj" :));
    expect_error((: dump_prog($(ob)) :), "Invalid path '/PROG_DUMP' for writing.\n");
}

void test_swapping() {
    object ob = build("int f() { return 1; }");
    mapping names = ([]);

    // The cache of calls by name keeps a program in memory until other calls take its place.
    for (int i = 0; i < 15000; i++) names["missing" + i] = 1;
    foreach (string name in keys(names)) call_other(({ this_object(), master(), "/simul_efun" }), name);
    // The master swaps ob out after dump_prog() has begun, and the code must still be listed. The
    // comma drops the result of swap(), so the write is allowed.
    on_apply("valid_write", (: (swap($(ob)), 1) :));
    expect_contains(dump(ob, 3), "0000: const1 \n");
    on_apply("valid_write", 0);
    // Swapped out before the call, ob is refused instead.
    swap(ob);
    expect_error((: dump_prog($(ob)) :), "No program for object.\n");
}

void test_a_simulated_efun_that_has_gone() {
    // The code is built while simul_double() exists and keeps its number when the new object lacks
    // it.
    object ob = build("mixed f() { return ({ simul_double(1), (: simul_double :) }); }");
    int number;

    write_file("/simul_efun.c", "void other() {}\n", 1);
    destruct(find_object("/simul_efun"));
    // sscanf() counts the skipped %*s as well, hence 2. The number found here must turn up again
    // in the function pointer.
    expect(sscanf(dump(ob, 1), "%*s: simul_efun <invalid %d> 1\n\n", number), 2);
    expect_contains(dump(ob, 1), "(::) <simul_efun> <invalid " + number + ">\n");
}
