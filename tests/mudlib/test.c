// What every LPC test inherits. The last argument of an expectation is an optional name for its row,
// for when one line checks many.

#define LOG "/log/debug.log"

private static int files_built;

// Equal in kind and in content, all the way down.
int same(mixed a, mixed b) {
    if (typeof(a) != typeof(b) || sizeof(a) != sizeof(b)) return 0;
    if (classp(a)) return save_variable(a) == save_variable(b);
    if (mapp(a)) {
        foreach (mixed key, mixed value in a) {
            if (!same(value, b[key]) || undefinedp(b[key]) && !undefinedp(value)) return 0;
        }
        return 1;
    }
    if (arrayp(a) || bufferp(a)) {
        for (int i = 0; i < sizeof(a); i++) {
            if (!same(a[i], b[i])) return 0;
        }
        return 1;
    }
    return a == b;
}

// Fails the test, and names the line of it that called for that.
varargs void fail(string why, mixed row) {
    string where = "";

    catch(error("Only the trace is wanted.\n"));
    foreach (mapping frame in master()->query_last_error()["trace"]) {
        if (frame["file"][0..4] != "/lpc/") continue;
        where = frame["file"] + ":" + frame["line"] + ": " + read_file(frame["file"], frame["line"], 1);
    }
    master()->report_failure(where + (undefinedp(row) ? "" : sprintf("  row: %O\n", row)) + why);
}

varargs void expect(mixed actual, mixed expected, mixed row) {
    if (!same(actual, expected)) fail(sprintf("  got: %O\n  not: %O", actual, expected), row);
}

varargs void expect_true(mixed condition, mixed row) {
    if (!condition) fail("  is not true", row);
}

varargs void expect_contains(mixed text, string part, mixed row) {
    if (stringp(text) && strsrch(text, part) >= 0) return;
    fail(sprintf("  got: %O\n  without: %O", text, part), row);
}

// The error that a function raises, without its "*", or 0.
mixed error_of(function body) {
    mixed problem = catch(evaluate(body));

    return stringp(problem) ? problem[1..] : problem;
}

varargs void expect_error(function body, string message, mixed row) {
    expect(error_of(body), message, row);
}

// Runs a function outside any catch, and returns what the driver logged meanwhile. That includes an
// error which ended it, even one of depth or of budget.
string log_of(function body) {
    int start = file_size(LOG);
    int length;

    master()->call_guarded(body);
    length = file_size(LOG) - start;
    return length ? read_bytes(LOG, start, length > 10000 ? 10000 : length) : "";
}

// Writes a source file, with a new name under /tmp unless one is given, and returns the name.
varargs string write_source(string source, string name) {
    if (!name) name = "/tmp/built" + files_built++;
    write_file(name + ".c", source + "\n", 1);
    return name;
}

// Loads source text, in place of whatever had that name.
varargs object build(string source, string name) {
    if (name && find_object(name)) destruct(find_object(name));
    return load_object(write_source(source, name));
}

// The value of an expression, compiled without type checks.
mixed eval(string expression) {
    return build("#pragma no_strict_types\nvalue() { return " + expression + "; }")->value();
}

// The errors and warnings that compiling the text gives, each as "/file line 1: message\n".
varargs string compile_messages(string source, string name) {
    master()->take_compile_log();
    catch(build(source, name));
    return master()->take_compile_log();
}

void expect_compile_error(string source, string message) {
    string name = "/tmp/built" + files_built++;

    expect_contains(compile_messages(source, name), message, source);
    if (find_object(name)) fail("  was loaded all the same", source);
}

// Answers one of the master's applies until this test is over. 0 puts the usual answer back.
void on_apply(string apply, function answer) {
    master()->on_apply(apply, answer);
}

// A test that waits for a timer or a socket calls hold(), and is over when it has called release()
// as often. The main loop runs in between.
void hold() {
    master()->hold();
}

void release() {
    master()->release();
}

// Moves the real clock on. The driver's own catches up at the next heart beat.
void advance_clock(int seconds) {
    write_file("/clock_offset", "" + (to_int(read_file("/clock_offset") || "0") + seconds), 1);
}
