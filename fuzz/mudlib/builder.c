// The user who loads /tmp/source.c, meets it, and calls its run().

object source;

void logon() { enable_commands(); }
void catch_tell(string text) { receive(text); }

int process_input(string line) {
    if (line == "load") move_object(source = load_object("/tmp/source"));
    if (line == "run") source->run(1, "two");
    return 0;
}
