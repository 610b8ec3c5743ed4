// It has no variables, and allows everything that stays inside /tmp and off the network.

object connect(int port) {
    return new(port == 2 ? "/builder" : "/subjects/connection");
}

// The folder itself must stay.
int valid_write(string path) {
    // At least one character must follow the folder, and it may be neither a slash nor a dot:
    // "/tmp/a" passes, while "/tmp/" and "/tmp/../a" do not.
    return regexp(path, "^/?tmp/[^/.]");
}

int valid_read(string path) {
    // Slashes at the front make no difference, and "/logic" is refused as well as "/log", since
    // only the start is compared.
    return !regexp(path, "^/*log");
}

int valid_link(string from, string to) {
    return valid_write(from);
}

int valid_socket(object caller, string operation) {
    return member_array(operation, ({ "create", "close", "release", "acquire" })) >= 0;
}

int valid_bind() { return 1; }
int valid_hide() { return 1; }
int valid_override() { return 1; }
int valid_shadow() { return 1; }

object compile_object(string file) {
    // For "/tmp/virtual" the && yields a new clone of the thing; for a name without "virtual" it
    // yields 0, and nothing is cloned.
    return regexp(file, "virtual") && new("/thing");
}

string error_handler(mapping details) { return details["error"]; }
void log_error(string file, string text) { debug_message(text); }
string make_path_absolute(string name) { return "/tmp/" + name; }
string get_save_file_name() { return "/tmp/unsaved"; }
string parse_command_all_word() { return "all"; }
string *parse_command_prepos_list() { return ({ "in", "on", "from", "to" }); }
string parser_error_message(mixed *details...) { return sprintf("%O", details); }
