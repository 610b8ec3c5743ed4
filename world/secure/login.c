// A new connection talks to a clone of this until it has proved who it is.
#include <input.h>

#define HIDDEN (I_NO_ECHO | I_NO_ESCAPE)
#define SECONDS_TO_LOG_IN 120

// The account. A static variable is not saved.
private string password_hash;
private int builder;
private static string name;

private void ask(string question, function answer, int flags) {
    receive(question);
    input_to(answer, flags);
}

private void hang_up(string why) {
    receive(why);
    destruct(this_object());
}

private void enter_the_game() {
    object player = find_player(name);

    if (player) player->leave("Someone has logged in as you.\n");
    player = new(PLAYER);
    exec(player, this_object());
    player->enter(name, builder);
    destruct(this_object());
}

private void check_password(string typed) {
    if (crypt(typed, password_hash) == password_hash) {
        receive("\n");
        enter_the_game();
    } else {
        hang_up("\nWrong password.\n");
    }
}

private void create_account(string first, string again) {
    receive("\n");
    if (first == "" || first != again) return hang_up("That will not do as a password.\n");
    if (file_size("/accounts/" + name + ".o") >= 0) return hang_up("That name has just been taken.\n");
    password_hash = crypt(first, 0);
    builder = !sizeof(get_dir("/accounts/*.o"));
    if (!save_object("/accounts/" + name)) return hang_up("Your account cannot be saved.\n");
    enter_the_game();
}

private void confirm_password(string first) {
    ask("\nOnce more: ", (: create_account, first :), HIDDEN);
}

// The name becomes part of a path, so nothing but letters may get past this.
private void take_name(string typed) {
    name = lower_case(typed);
    if (!regexp(name, "^[a-z]+$") || strlen(name) > 12) {
        ask("A name is up to twelve letters.\nName: ", (: take_name :), I_NO_ESCAPE);
    } else if (restore_object("/accounts/" + name)) {
        ask("Password: ", (: check_password :), HIDDEN);
    } else {
        ask("A new face! Choose a password: ", (: confirm_password :), HIDDEN);
    }
}

// The driver calls these two: when the connection has come, and when it has gone.

static void logon() {
    call_out((: hang_up, "\nYour time is up.\n" :), SECONDS_TO_LOG_IN);
    ask("Welcome to " + MUD_NAME + ".\nName: ", (: take_name :), I_NO_ESCAPE);
}

static void net_dead() {
    destruct(this_object());
}
