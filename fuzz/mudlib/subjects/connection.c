// A user on any kind of port. It echoes what comes, and a few words change the connection.

void logon() {
    enable_commands();
    add_action("obey", "", 1);
}

void catch_tell(string text) { receive(text); }
void receive_snoop(string text) {}
void terminal_type(string name) { receive(name); }
void telnet_suboption(string text) { receive(text); }

void window_size(int width, int height) {
    // The width comes from the far end, so an input can destruct the user, ask for a character or
    // raise an error in the middle of a window report.
    if (width == 1) destruct(this_object());
    if (width == 2) get_char("answer");
    if (width == 3) error("No window is so narrow.\n");
}

void answer(string text) {
    receive(text);
    // Each "k" asks for one more character, so the requests go on until something else comes.
    if (text == "k") get_char("answer", 1);
}

int obey(string rest) {
    switch (query_verb()) {
        case "ask": return input_to("answer", to_int(rest || ""));
        case "key": return get_char("answer", to_int(rest || ""));
        case "exec": return exec(new(__FILE__), this_object());
        case "snoop": return !!snoop(new(__FILE__), this_object());
        case "flood": receive(repeat_string("\n\xff", 3000)); return 1;
        case "drop": return remove_interactive(this_object());
        case "quit": destruct(this_object()); return 1;
        case "fail": error("As you wish.\n");
    }
    // The comma drops what notify_fail() returns, so the result is 0: the command was not taken.
    return notify_fail((: "No.\n" :)), 0;
}

int process_input(mixed input) {
    // A value that is neither a string nor a buffer is turned into text first, so receive() gets
    // one of those two types.
    receive(stringp(input) || bufferp(input) ? input : sprintf("%O", input));
    if (input == "leave") destruct(this_object());
    return 0;
}
