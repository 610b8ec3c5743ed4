// setting: maximum evaluation cost : 100000
inherit "/test";

mixed *reports;

// Adds two entries per error, the message and whether it was caught, so the expected lists read in
// pairs.
void record(mapping details, int caught) {
    reports += ({ details["error"], caught });
}

void record_reports() {
    reports = ({});
    on_apply("error_handler", (: record :));
}

void test_what_the_master_is_told() {
    object ob = build("\nvoid go() { error(\"oops\\n\"); }", "/tmp/faulty");
    mapping details;

    expect(catch(ob->go()), "*oops\n");
    details = master()->query_last_error();
    expect(details["trace"][<1]["function"], "go");
    // The trace is checked on its own above and removed, so that the other details can be compared
    // as a whole.
    map_delete(details, "trace");
    expect(details, ([ "error": "*oops\n", "program": "/tmp/faulty.c", "object": ob,
                       "file": "/tmp/faulty.c", "line": 2 ]));

    record_reports();
    catch(error("inside"));
    log_of((: error("outside") :));
    log_of((: throw(1) :));
    expect(reports, ({ "*inside\n", 1, "*outside\n", 0, "*Throw with no catch.\n", 0 }));

    // The percent sign must come out unchanged, which shows that the answer is not used as a
    // format.
    on_apply("error_handler", (: "for the log, 100%s\n" :));
    expect(log_of((: error("") :)), "for the log, 100%s\n");
}

void spin() {
    while (1) continue;
}

void dive() {
    dive();
}

void test_the_driver_reports_exhaustion_itself() {
    record_reports();
    expect_contains(log_of((: catch(spin()) :)), "Can't catch eval cost too big error.\n" +
                    "program: /lpc/objects/errors.c, object: /lpc/objects/errors, file: ");
    expect_contains(log_of((: dive :)), "Too deep recursion.\nprogram: /lpc/objects/errors.c");
    // Neither kind of exhaustion reached the handler in the master.
    expect(reports, ({}));
}

void test_the_handler_recovers_from_its_own_errors() {
    // Each row holds a handler that fails in its own way and the text that the log must then
    // contain.
    foreach (mixed *row in ({
        ({ (: error("second\n") :), "Error in error handler: *second\nprogram: " }),
        ({ (: catch(error("a")) + catch(error("b\n")) :), "Error in error handler: *b\nprogram: " }),
        ({ (: dive() :), "Too deep recursion.\n" }),
        ({ (: spin() :), "Too long evaluation" }),
    })) {
        on_apply("error_handler", row[0]);
        expect_contains(log_of((: error("first\n") :)), row[1]);
        // A working handler must receive the very next error, which shows that the failure before
        // it left no lasting state.
        record_reports();
        log_of((: error("next") :));
        expect(reports, ({ "*next\n", 0 }), row[1]);
    }
}
