// The master: the driver asks it what is allowed, and tells it what went wrong.
#include <parser.h>

#define UNSAVED_TEXT "/log/unsaved"

// Start-up: the files to load, and then each of them.

string *epilog(int flags) {
    mkdir("/accounts");
    mkdir("/characters");
    return ({ "/verbs/carrying", START });
}

void preload(string file) {
    load_object(file);
}

// Each new connection needs an object to belong to.
object connect(int port) {
    return new(LOGIN);
}

// Files. What is not allowed here is refused.

// The path comes as it was written. The driver itself refuses one with "." or ".." in it.
private string folder_of(string path) {
    string *parts = explode(path, "/") - ({ "" });

    return sizeof(parts) ? parts[0] : "";
}

private int is_builder_editing(object caller, string efun_name) {
    return efun_name == "ed_start" && base_name(caller) == PLAYER && caller->is_builder();
}

int valid_write(string path, object caller, string efun_name) {
    if (caller == this_object()) return 1;
    switch (folder_of(path)) {
        case "accounts":
            return base_name(caller) == LOGIN;
        case "characters":
            return base_name(caller) == PLAYER && path == caller->save_file() && efun_name != "ed_start";
        case "rooms":
        case "things":
            return is_builder_editing(caller, efun_name);
    }
    return 0;
}

int valid_read(string path, object caller, string efun_name) {
    if (folder_of(path) == "accounts" || folder_of(path) == "characters") {
        return valid_write(path, caller, efun_name);
    }
    return is_builder_editing(caller, efun_name);
}

// The editor: where a name without a "/" lies, and where the text goes if the link drops.

string make_path_absolute(string name) {
    return "/rooms/" + name;
}

string get_save_file_name(string file) {
    return UNSAVED_TEXT;
}

// Errors: a builder sees them, and they all go to the debug log.

private void report(string text) {
    debug_message(text[0..<2]);
    if (this_player() && this_player()->is_builder()) write(text);
}

void log_error(string file, string text) {
    report(text);
}

// A caught error is the catching code's business.
varargs void error_handler(mapping details, int caught) {
    if (caught) return;
    report(details["file"] + " line " + details["line"] + ": " + details["error"][1..]);
    if (this_player() && !this_player()->is_builder()) {
        write("Something went wrong. The builder can read why in the log.\n");
    }
}

// The sentence parser: the small words that rules may use, and what a player is told.

string *parse_command_prepos_list() {
    return ({ "in" });
}

varargs string parser_error_message(int kind, object ob, mixed detail) {
    switch (kind) {
        case PERR_MESSAGE:
            return detail;
        case PERR_AMBIGUOUS:
            return "Which one? You see " + list_of(detail) + ".\n";
        case PERR_BAD_ORDINAL:
            return "There are not that many.\n";
        case PERR_PLURAL_NOT_ALLOWED:
            return "One at a time.\n";
    }
    return "You see no " + detail + " within reach.\n";
}
