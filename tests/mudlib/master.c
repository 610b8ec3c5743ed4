// The master of every test. It runs the tests of the file that the -f flag names, and lets them
// answer its applies.

private mapping hooks = ([]);
// Collects the text of log_error(), and is emptied before each test and by take_compile_log().
private string compile_log = "";
private mapping last_error;
// Waits here for object_name(), which takes it out and runs it.
private function guarded;
// Above zero while call_guarded() is at work. error_handler() then hands the error text back
// instead of failing the test.
private int guard_depth;

private string test_file;
// The names of the tests not yet started, or 0 until flag() has run.
private string *waiting;
// The test whose function is being called. It is left set when an error gets past the catch, and
// the next run_next_test() reports that.
private string running;
private int holds;
private int failures;

// Asks the test's hook for an apply, if it has one.
private mixed ask(string apply, mixed otherwise, mixed *args...) {
    // The choice depends on whether a hook is set and not on its answer, so a hook may answer 0.
    return hooks[apply] ? evaluate(hooks[apply], args...) : otherwise;
}

void on_apply(string apply, function answer) {
    hooks[apply] = answer;
}

void report_failure(string text) {
    failures++;
    debug_message("FAILED: " + text);
}

mapping query_last_error() {
    return last_error;
}

string take_compile_log() {
    string log = compile_log;
    compile_log = "";
    return log;
}

// Printing an object calls object_name() under a recovery point of the driver's own, which stops
// even the errors that catch does not.
void call_guarded(function body) {
    string ignored;

    guarded = body;
    guard_depth++;
    ignored = sprintf("%O", this_object());
    guard_depth--;
}

mixed object_name(object ob) {
    function body = guarded;

    // Cleared before the call, so that printing an object inside the body does not run the body
    // again.
    guarded = 0;
    return body ? evaluate(body) : ask("object_name", 0, ob);
}

varargs mixed error_handler(mapping details, int caught) {
    // Kept for caught errors too, because fail() raises and catches one just to read its trace.
    last_error = details;
    if (hooks["error_handler"]) return ask("error_handler", 0, details, caught);
    if (caught) return 0;
    if (guard_depth || !test_file) return details["error"];
    report_failure(details["file"] + ":" + details["line"] + ": " + details["error"]);
    // Outside a test function, as in loading the file or in a callback of a test that holds, an
    // error ends the whole run with status 1.
    if (!running) shutdown(1);
    return 0;
}

void log_error(string file, string text) {
    compile_log += text;
    if (!running) debug_message(text);
    ask("log_error", 0, file, text);
}

private void finish() {
    string audit;

    // The details of the last error would otherwise keep their values alive during the audit.
    last_error = 0;
    reclaim_objects();
    audit = check_memory();
    if (audit != "Performing memory tests ...\n") report_failure("the heap audit: " + audit);
    if (!failures) debug_message("All tests passed.");
    shutdown(failures > 0);
}

private void run_next_test() {
    mixed problem;

    if (running) report_failure(running + " ended in an error that cannot be caught");
    hooks = ([]);
    // finish() ends the process through shutdown(). The lines below need a test to be waiting.
    if (!sizeof(waiting)) finish();
    running = waiting[0];
    // Taken off the list before the call, so a test that dies past the catch is not run again.
    waiting = waiting[1..];
    compile_log = "";
    reset_eval_cost();
    if (problem = catch(call_other(test_file, running))) {
        report_failure(sprintf("%s: %O at %O:%O\n%s", running, problem,
                               last_error && last_error["file"], last_error && last_error["line"],
                               compile_log));
        // A test that failed may never reach its release(), which would stall all the tests after
        // it.
        holds = 0;
    }
    running = 0;
}

void hold() {
    holds++;
}

void release() {
    // While the test function is still running, its caller carries on by itself. Only a release()
    // that comes later, from a callback, has to restart the run.
    if (--holds == 0 && !running) call_out("go_on", 0);
}

// The loop stops when a test holds, and after the last test finish() ends the process.
void go_on() {
    while (!holds) run_next_test();
}

void flag(string file) {
    string name;

    // Set before anything here can fail, as error_handler() treats errors as failures only once
    // there is a test file.
    test_file = file;
    waiting = ({});
    foreach (string line in explode(read_file(file), "\n")) {
        if (sscanf(line, "void test_%s(", name)) waiting += ({ "test_" + name });
    }
    if (!sizeof(waiting)) error("There are no tests in " + file + "\n");
    load_object(file);
}

// Each preload has a recovery point and a budget of its own, so each test is run as one.
string *epilog(int flags) {
    // The extra entry causes one more preload() call, which finds no test waiting and so runs
    // finish().
    return waiting ? waiting + ({ "the end" }) : ({});
}

void preload(string ignored) {
    if (!holds) run_next_test();
}

object connect(int port) {
    // The hook is checked first because the arguments of ask() are evaluated in any case, and that
    // would create a user for nothing.
    return hooks["connect"] ? ask("connect", 0, port) : new("/user");
}

// Each of the applies from here on gives its usual answer, mostly 0, or 1 for permissions, unless
// the test has set a hook.
mixed author_file(string file) { return ask("author_file", 0, file); }
mixed compile_object(mixed *args...) { return ask("compile_object", 0, args...); }
mixed domain_file(string file) { return ask("domain_file", 0, file); }
mixed get_save_file_name(string file) { return ask("get_save_file_name", 0, file); }
mixed make_path_absolute(string file) { return ask("make_path_absolute", "/" + file, file); }
mixed parse_command_adjective_id_list() { return ask("parse_command_adjective_id_list", 0); }
mixed parse_command_all_word() { return ask("parse_command_all_word", "all"); }
mixed parse_command_id_list() { return ask("parse_command_id_list", 0); }
mixed parse_command_plural_id_list() { return ask("parse_command_plural_id_list", 0); }
mixed parse_command_prepos_list() { return ask("parse_command_prepos_list", 0); }
mixed parse_command_users() { return ask("parse_command_users", 0); }
mixed parser_error_message(mixed *args...) { return ask("parser_error_message", 0, args...); }
mixed privs_file(string file) { return ask("privs_file", 0, file); }
mixed retrieve_ed_setup(object ob) { return ask("retrieve_ed_setup", 0, ob); }
mixed save_ed_setup(object ob, int setup) { return ask("save_ed_setup", 1, ob, setup); }
mixed valid_bind(mixed *args...) { return ask("valid_bind", 1, args...); }
mixed valid_hide(object ob) { return ask("valid_hide", 1, ob); }
mixed valid_link(string from, string to) { return ask("valid_link", 1, from, to); }
mixed valid_object(object ob) { return ask("valid_object", 1, ob); }
mixed valid_override(mixed *args...) { return ask("valid_override", 1, args...); }
mixed valid_read(mixed *args...) { return ask("valid_read", 1, args...); }
mixed valid_shadow(object ob) { return ask("valid_shadow", 1, ob); }
mixed valid_socket(mixed *args...) { return ask("valid_socket", 1, args...); }
mixed valid_write(mixed *args...) { return ask("valid_write", 1, args...); }
