// "run FILE FUNCTION SIZE" calls a function and sends back its result. "ping" only answers.

static int do_run(string what) {
    string file, name;
    int size;

    sscanf(what, "%s %s %d", file, name, size);
    receive("=" + call_other(file, name, size) + "\n");
    return 1;
}

static int do_ping() {
    receive("pong\n");
    return 1;
}

static void logon() {
    enable_commands();
    add_action("do_run", "run");
    add_action("do_ping", "ping");
    receive("ready\n");
}
