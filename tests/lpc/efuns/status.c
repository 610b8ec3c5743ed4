/* Checks the driver's reports on memory, caches, debug levels, configuration and resource use.
   Figures that vary between runs are matched by pattern, bounded or compared as differences, while
   fixed text is compared as it stands. The tests that set debug levels or leave a call_out pending
   clear them again at the end, since that state belongs to the whole driver. */
inherit "/test";

void expect_matches(string text, string pattern) {
    /* regexp() finds a match anywhere in the text, so a pattern needs ^ or $ to be tied to an end. */
    if (!regexp(text, pattern)) fail(sprintf("  got: %O\n  unlike: %O", text, pattern));
}

void test_short_status() {
    string status = mud_status(0);
    int before = memory_info();
    int total;
    mixed *large;

    expect_matches(status, "^Sentences:\t\t\t[ 0-9]+\nObjects:\t\t\t[ 0-9]+\\([ 0-9]+ dangling\\)\n"
                           "Prog blocks:\t\t\t[ 0-9]+\nArrays:\t\t\t\t[ 0-9]+\nMappings:\t\t\t[ 0-9]+\n"
                           "Mappings\\(nodes\\):\t\t[ 0-9]+\nInteractives:\t\t\t       0        0\n");
    expect_matches(status, "\t\t\t\t\t --------\nTotal:\t\t\t\t\t [ 0-9]+\n$");
    /* The pattern %*( *) skips the padding before the number without using a variable, so the
       figure is the only value stored. */
    sscanf(status, "%*sTotal:\t\t\t\t\t%*( *)%d", total);
    /* The status and memory_info() are read at different moments, so the two totals may differ by
       up to 5000. */
    expect_true(total > before - 5000 && total < before + 5000);
    large = allocate(10000);
    /* At 8 bytes an element, 10000 elements take at least 80000. */
    expect_true(memory_info() >= before + 80000 && sizeof(large));

    /* The call is pending just long enough to be counted; remove_call_out() takes it away before
       the 10 seconds are up, so the name needs no function. */
    call_out("never", 10);
    expect_matches(mud_status(0), "\ncall out:\t\t\t      20 [ 0-9]+ \\(current length 1\\)\n");
    remove_call_out();
}

void test_verbose_status() {
    string status = mud_status(1);
    string rest = status;

    foreach (string part in ({
        "Open-file-test succeeded.\ncurrent working directory: /",
        "/mudlib\n\nadd_message statistics\n------------------------------\n"
        "Calls to add_message: 0   Packets: 0   Average packet size: -nan\n\n",
        "Function cache information\n-------------------------------\n% cache hits: ",
        "\ncache size:            2048\n",
        "\n\nSwap information:\n-------------------------\nProgs swapped:                0\n",
        "\n\nHeart beat information:\n-----------------------\n"
        "Number of objects with heart beat: 0, starts: 0\n",
        "\n\nCall out information:\n---------------------\n",
    })) {
        expect_contains(rest, part);
        /* Cutting the text after each match makes the order count: a part that appears only before
           the previous one is no longer found. */
        rest = rest[strsrch(rest, part) + strlen(part)..];
    }
    /* The verbose form has no total, and the test file that it opens must be gone afterwards. */
    expect(strsrch(status, "Total:"), -1);
    expect(file_size("/.varlo_test_file"), -1);
}

int counter(string title) {
    int number;

    /* The newline before the title ties it to the start of a line. The title becomes part of the
       format, so it must hold no percent sign. */
    sscanf(cache_stats(), "%*s\n" + title + ":%*( *)%d", number);
    return number;
}

void nothing() {}

void test_cache_stats() {
    int calls = counter("call_others");
    int hits = counter("cache hits");

    /* Ten calls by name raise the first counter by 10, but the first of them misses and fills the
       cache, which leaves 9 hits. counter() is called directly and so adds nothing itself. */
    for (int i = 0; i < 10; i++) this_object()->nothing();
    expect(counter("call_others") - calls, 10);
    expect(counter("cache hits") - hits, 9);
}

void test_debug_levels() {
    mapping off = ([ "call_out": 0, "d_flag": 0, "connections": 0, "mapping": 0, "sockets": 0,
                     "comp_func_tab": 0, "LPC": 0, "LPC_line": 0 ]);

    set_debug_level("connections");
    set_debug_level("sockets");
    set_debug_level("no such level");
    clear_debug_level("sockets");
    /* The unknown name changes nothing and sockets was cleared again, so connections is the one
       level left. */
    expect(debug_levels(), off + ([ "connections": 8 ]));
    /* A number replaces the whole set, so connections goes. Of the three bits only 32 has a name;
       2 and 1024 are added up as 1026 under "unknown". */
    set_debug_level(32 | 2 | 1024);
    expect(debug_levels(), off + ([ "sockets": 32, "unknown": 1026 ]));
    set_debug_level(0);
    expect(debug_levels(), off);
}

void test_get_config() {
    expect(get_config(0), "Test");
    expect(get_config(26), 15000);
    expect_error((: get_config(-1) :), "Bad argument to get_config()\n");
    expect_error((: get_config(39) :), "Bad argument to get_config()\n");
}

void test_other_reports() {
    object ob = build("mixed kept; void keep() { kept = allocate(1000); }");
    /* Measured before keep() so that the growth is the array's alone: 1000 elements of 8 bytes
       make 8000. */
    int empty = memory_info(ob);

    ob->keep();
    expect_true(memory_info(ob) >= empty + 8000);
    expect_matches(malloc_status(), "^Using Smalloc, wrapped with debugmalloc\\.\n.");
    expect_matches(query_load_average(), "^0\\.00 cmds/s, [0-9]+\\.[0-9][0-9] comp lines/s$");
    /* Without a name the dump goes to /OBJ_DUMP. */
    dumpallobj();
    dumpallobj("/tmp/dump");
    expect_contains(read_file("/OBJ_DUMP"), "lpc/efuns/status");
    expect_contains(read_file("/tmp/dump"), "lpc/efuns/status");
    expect(sort_array(keys(rusage()), 1),
           ({ "idrss", "inblock", "isrss", "ixrss", "majflt", "maxrss", "minflt", "msgrcv", "msgsnd",
              "nivcsw", "nsignals", "nswap", "nvcsw", "oublock", "stime", "utime" }));
}
